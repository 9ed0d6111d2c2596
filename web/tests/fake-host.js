// A stand-in for the host side of the bridge: records every call, answers `show_window` and the
// window commands at once (with null, or the test's reply for that command), holds each
// settings-store `get` until the test answers it, and sends host events to the page's listeners
// when the test says so.
import { vi } from 'vitest';

/** @param {Record<string, unknown>} [replies] answers to commands other than null */
export function installFakeHost(replies = {}) {
  /** @type {Map<string, { resolve: (v: unknown) => void, reject: (e: unknown) => void }[]>} */
  const pendingGets = new Map();
  const invoke = vi.fn((cmd, args) => {
    if (cmd !== 'plugin:store|get') return Promise.resolve(replies[cmd] ?? null);
    return new Promise((resolve, reject) => {
      if (!pendingGets.has(args.key)) pendingGets.set(args.key, []);
      pendingGets.get(args.key).push({ resolve, reject });
    });
  });
  /** @type {Map<string, ((message: object) => void)[]>} */
  const listeners = new Map();
  const listen = vi.fn(async (event, handler) => {
    if (!listeners.has(event)) listeners.set(event, []);
    listeners.get(event).push(handler);
    return () => {};
  });
  /** @type {Set<(onScreen: boolean) => void>} */
  const onScreenWatchers = new Set();
  const watchOnScreen = (watcher) => {
    onScreenWatchers.add(watcher);
    return () => onScreenWatchers.delete(watcher);
  };
  globalThis.__ZELO__ = { invoke, listen, label: 'main', watchOnScreen };

  return {
    invoke,
    /** Names of the commands called so far, e.g. ['show_window']. */
    commands: () => invoke.mock.calls.map(([cmd]) => cmd),
    count: (cmd) => invoke.mock.calls.filter(([c]) => c === cmd).length,
    /** Answers the oldest waiting `get` of `key` with `value` (null: the key is absent). */
    async answer(key, value) {
      const waiting = pendingGets.get(key)?.shift();
      if (!waiting) throw new Error(`no request for ${key} is waiting`);
      waiting.resolve(value);
      await settle();
    },
    async fail(key) {
      pendingGets.get(key).shift().reject('store failure');
      await settle();
    },
    waiting: (key) => pendingGets.get(key)?.length ?? 0,
    /** Sends the host event `event` with `payload` to the page's listeners. */
    async emit(event, payload) {
      for (const handler of listeners.get(event) ?? []) handler({ event, windowLabel: 'main', payload });
      await settle();
    },
    /** The host tells the page that its window came on screen, or went off it. */
    setOnScreen(onScreen) {
      const since = onScreen ? performance.now() : null;
      globalThis.__ZELO__.onScreenSince = () => since;
      for (const watcher of [...onScreenWatchers]) watcher(onScreen);
    },
    remove() {
      delete globalThis.__ZELO__;
    }
  };
}

/** Lets pending promise callbacks run. */
export async function settle() {
  for (let i = 0; i < 5; i++) await Promise.resolve();
}

/** A media query list for "(prefers-color-scheme: dark)" that the test can switch. */
export function fakeColorSchemeQuery(prefersDark) {
  const query = new EventTarget();
  query.matches = prefersDark;
  query.media = '(prefers-color-scheme: dark)';
  query.switchTo = (dark) => {
    query.matches = dark;
    query.dispatchEvent(new Event('change'));
  };
  window.matchMedia = vi.fn(() => query);
  return query;
}
