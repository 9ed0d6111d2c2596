// Page side of the host bridge. The host installs `window.__ZELO__` before any page script runs.

/**
 * Calls a host command. Resolves with the host's answer, rejects with its error text.
 * @param {string} cmd
 * @param {Record<string, unknown>} [args]
 * @returns {Promise<any>}
 */
export function callHost(cmd, args = {}) {
  const bridge = globalThis.__ZELO__;
  if (!bridge) return Promise.reject('the host bridge is not available');
  return bridge.invoke(cmd, args);
}

/** The label of the window this page lives in. */
export function windowLabel() {
  return globalThis.__ZELO__?.label ?? 'main';
}

/** Asks the host to hide this page's window. */
export function hideWindow() {
  return callHost('plugin:window|hide', { label: windowLabel() });
}
