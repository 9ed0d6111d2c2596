// The pages' only access to the settings store: one handle on ".settings.dat" and a getter and
// a setter per settings key. Values are stored and handed back as they are, in whatever shape the
// file holds them (people edit it by hand); checks and defaults belong to the start-up.
import { callHost, listenHost } from './host-bridge.js';
import shared from './shared-constants.json';

/** A store of the host's store service, named by its path. */
export class StoreHandle {
  /** @param {string} path */
  constructor(path) {
    this.path = path;
  }

  /** Stores `value` under `key`; resolves with null. */
  set(key, value) {
    return callHost('plugin:store|set', { path: this.path, key, value });
  }

  /** Resolves with the value stored under `key`, or null when there is none. */
  get(key) {
    return callHost('plugin:store|get', { path: this.path, key });
  }

  /** Writes the whole store to its file; resolves with null once written. */
  save() {
    return callHost('plugin:store|save', { path: this.path });
  }
}

export const settingsStore = new StoreHandle(shared.settingsFile);

/** How many sets of each key this page has sent that the store has not answered yet. */
const setsUnanswered = new Map();

// `save` goes out only once `set` has answered, so that it writes the value just set.
async function setAndSave(key, value) {
  setsUnanswered.set(key, (setsUnanswered.get(key) ?? 0) + 1);
  try {
    await settingsStore.set(key, value);
  } finally {
    const left = setsUnanswered.get(key) - 1;
    if (left === 0) setsUnanswered.delete(key);
    else setsUnanswered.set(key, left);
  }
  return settingsStore.save();
}

/**
 * Calls `take(key, value)` for each value that reaches the store from the settings file after the
 * page has loaded: another program changed the file (a sync tool, a hand edit), or a file that
 * could not be read at start can be read now. The value is null for a key the file no longer has.
 * The store announces every change of a value, the page's own sets included; the store sends that
 * echo before it answers the set, so a change of a key with a set still unanswered is left out,
 * and nothing the person typed is overwritten by an echo of it. Resolves with a function that
 * stops.
 * @param {(key: string, value: unknown) => void} take
 */
export function followValuesFromFile(take) {
  return listenHost('store://change', ({ payload }) => {
    if (payload?.path === settingsStore.path && !setsUnanswered.has(payload.key)) take(payload.key, payload.value);
  });
}

/**
 * Calls `saved()` each time the store saves the settings file by itself, retrying after saves
 * failed. Resolves with a function that stops.
 * @param {() => void} saved
 */
export function followRetriedSaves(saved) {
  return listenHost('store://saved', ({ payload }) => {
    if (payload?.path === settingsStore.path) saved();
  });
}

/** @returns {Promise<unknown>} */
export const getColorMode = () => settingsStore.get('color-mode');
/** @param {'dark' | 'light' | 'custom'} mode */
export const setColorMode = (mode) => setAndSave('color-mode', mode);

/** @returns {Promise<unknown>} */
export const getCustomBackgroundColor = () => settingsStore.get('custom-background-color');
/** @param {string} color */
export const setCustomBackgroundColor = (color) => setAndSave('custom-background-color', color);

/** @returns {Promise<unknown>} */
export const getCustomFontColor = () => settingsStore.get('custom-font-color');
/** @param {string} color */
export const setCustomFontColor = (color) => setAndSave('custom-font-color', color);

/** @returns {Promise<unknown>} */
export const getMessage = () => settingsStore.get('message');
/** @param {string} message */
export const setMessage = (message) => setAndSave('message', message);

/** @returns {Promise<unknown>} */
export const getTimerOptions = () => settingsStore.get('timer-opts');
/** @param {{ isDefault: boolean, time: number }[]} options */
export const setTimerOptions = (options) => setAndSave('timer-opts', options);

// What the start-at-login switch last put in effect. Only the desktop's Background portal makes
// it needed: the portal tells nobody later what it was asked.
/** @returns {Promise<boolean | null>} */
export const getStartAtLogin = () => settingsStore.get('start-at-login');
/** @param {boolean} enabled */
export const setStartAtLogin = (enabled) => setAndSave('start-at-login', enabled);

/** @returns {Promise<boolean | null>} */
export const getWaitWhileBusy = () => settingsStore.get(shared.waitWhileBusyKey);
/** @param {boolean} wait */
export const setWaitWhileBusy = (wait) => setAndSave(shared.waitWhileBusyKey, wait);
