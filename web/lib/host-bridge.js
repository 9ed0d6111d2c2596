// Page side of the host bridge. The host installs `window.__ZELO__` before any page script runs.

/**
 * The answer to a read that the bootstrap page (app.html) sent while the modules loaded, for the
 * first call of that command with the same arguments; none after that, nor for any other call.
 * @returns {Promise<any> | undefined}
 */
function takeEarlyAnswer(cmd, args) {
  /** @type {Map<string, Promise<any>> | undefined} */
  const early = globalThis.__ZELO_EARLY__;
  const id = JSON.stringify([cmd, args]);
  const answer = early?.get(id);
  early?.delete(id);
  return answer;
}

/**
 * Calls a host command. Resolves with the host's answer, rejects with its error text.
 * @param {string} cmd
 * @param {Record<string, unknown>} [args]
 * @returns {Promise<any>}
 */
export function callHost(cmd, args = {}) {
  const early = takeEarlyAnswer(cmd, args);
  if (early) return early;
  const bridge = globalThis.__ZELO__;
  if (!bridge) return Promise.reject('the host bridge is not available');
  return bridge.invoke(cmd, args);
}

/**
 * Calls `handler` with each message ({ event, windowLabel, payload }) of the host event `event`.
 * Resolves with a function that stops listening; rejects when the host bridge is not available.
 * The first listener of an event the bootstrap page (app.html) listened for already takes that
 * listener over, with the messages it heard before.
 * @param {string} event
 * @param {(message: { event: string, windowLabel: string, payload: any }) => void} handler
 * @returns {Promise<() => Promise<unknown>>}
 */
export function listenHost(event, handler) {
  /** @type {Map<string, (handler: Function) => Promise<() => Promise<unknown>>> | undefined} */
  const early = globalThis.__ZELO_EARLY_LISTENERS__;
  const follow = early?.get(event);
  early?.delete(event);
  if (follow) return follow(handler);
  const bridge = globalThis.__ZELO__;
  if (!bridge?.listen) return Promise.reject('the host bridge is not available');
  return bridge.listen(event, handler);
}

/** The label of the window this page lives in. */
export function windowLabel() {
  return globalThis.__ZELO__?.label ?? 'main';
}

/** Asks the host to hide this page's window. */
export function hideWindow() {
  return callHost('plugin:window|hide', { label: windowLabel() });
}

/**
 * Whether the window shows this page to the person now, as the host tells it. Without a host
 * that tells, the document's own visibility.
 */
export function windowOnScreen() {
  const since = globalThis.__ZELO__?.onScreenSince?.();
  return since === undefined ? !document.hidden : since !== null;
}

/**
 * Calls `handler` with true each time the window comes on screen or to the front, and with false
 * when it goes off screen. Returns a function that stops it.
 * @param {(onScreen: boolean) => void} handler
 * @returns {() => void}
 */
export function followWindowOnScreen(handler) {
  return globalThis.__ZELO__?.watchOnScreen?.(handler) ?? (() => {});
}
