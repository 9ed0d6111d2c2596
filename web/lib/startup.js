// The page's start-up work, run by the Layout: stored settings over the view-state defaults, the
// first countdown length, and the colour mode (the system's preference while none is stored).
// Every request goes out at once and each answer is applied by itself, in whatever order they
// come; a failed request, or a stored value of the wrong shape, leaves its value at the default.
// Values that reach the store later from the settings file are applied the same way.
import {
  followValuesFromFile,
  getColorMode,
  getCustomBackgroundColor,
  getCustomFontColor,
  getMessage,
  getTimerOptions,
  getWaitWhileBusy
} from './persistent-store.js';
import {
  colorMode,
  currentTimerOption,
  customBackgroundColor,
  customFontColor,
  message,
  timerOptions,
  waitWhileBusy
} from './runtime-store.js';
import {
  storedColor,
  storedColorMode,
  storedMessage,
  storedTimerOptions
} from './stored-values.js';
import { get } from 'svelte/store';
import { loadKeptCycle } from './kept-cycle.js';

const ignore = () => {};

/**
 * Sets `store` to the stored value when there is one of the right shape.
 * @param {() => Promise<unknown>} request
 * @param {(stored: unknown) => unknown} check the value to take, or null for none
 */
function loadInto(request, check, store) {
  request()
    .then((stored) => {
      const value = check(stored);
      if (value !== null) store.set(value);
    })
    .catch(ignore);
}

/**
 * The first record marked as default, or a 15-minute one outside the list when none is.
 * @param {import('./runtime-store.js').TimerOption[]} options
 */
function chooseFirstOption(options) {
  return options.find((option) => option.isDefault === true) ?? { time: 15, isDefault: true };
}

/**
 * The record of the kept cycle's length, or one of that length outside the list when none is.
 * @param {import('./runtime-store.js').TimerOption[]} options
 * @param {number} minutes
 */
function optionOfLength(options, minutes) {
  return options.find((option) => option.time === minutes) ?? { time: minutes, isDefault: false };
}

/**
 * The message and the countdown lengths; choosing the first length starts the countdown. A page
 * loaded in place of one whose process ended goes on with the length and the cycle that one ran.
 */
export function loadContent() {
  loadInto(getMessage, storedMessage, message);
  const kept = loadKeptCycle();
  getTimerOptions()
    .then(async (stored) => {
      const options = storedTimerOptions(stored);
      if (options !== null) timerOptions.set(options);
      const cycle = await kept;
      const list = get(timerOptions);
      currentTimerOption.set(cycle ? optionOfLength(list, cycle.minutes) : chooseFirstOption(list));
    })
    .catch(ignore);
}

/**
 * The colour mode and the custom colours, then the system preference for as long as the page
 * lives. A stored mode of the right shape always wins over the system's.
 * @param {MediaQueryList} prefersDark
 * @returns {() => void} stops following the system preference
 */
export function loadColours(prefersDark) {
  const systemMode = () => (prefersDark.matches ? 'dark' : 'light');
  const storedMode = () => getColorMode().then(storedColorMode);
  storedMode()
    .then((stored) => colorMode.set(stored ?? systemMode()))
    .catch(ignore);
  loadInto(getCustomBackgroundColor, storedColor, customBackgroundColor);
  loadInto(getCustomFontColor, storedColor, customFontColor);
  const followSystem = () =>
    storedMode()
      .then((stored) => {
        if (stored === null) colorMode.set(systemMode());
      })
      .catch(ignore);
  prefersDark.addEventListener('change', followSystem);
  return () => prefersDark.removeEventListener('change', followSystem);
}

/** How reminders behave; a stored value that is not a boolean leaves the default. */
export function loadBehaviour() {
  getWaitWhileBusy()
    .then((stored) => {
      if (typeof stored === 'boolean') waitWhileBusy.set(stored);
    })
    .catch(ignore);
}

/**
 * How a stored value of each key reaches the view state: its check, and the store it sets.
 * @type {Record<string, [(stored: unknown) => unknown, import('svelte/store').Writable<any>]>}
 */
const VIEW_STATE_OF_KEY = {
  'color-mode': [storedColorMode, colorMode],
  'custom-background-color': [storedColor, customBackgroundColor],
  'custom-font-color': [storedColor, customFontColor],
  message: [storedMessage, message],
  'timer-opts': [storedTimerOptions, timerOptions],
  'wait-while-busy': [(stored) => (typeof stored === 'boolean' ? stored : null), waitWhileBusy]
};

// The view state's values before any stored one is applied, which this module's loading precedes.
const DEFAULTS = new Map(Object.values(VIEW_STATE_OF_KEY).map(([, store]) => [store, structuredClone(get(store))]));

/**
 * Takes the values that reach the store from the settings file after start-up (another program
 * changed the file, or it could not be read at start) for every setting the person is not
 * changing right now. A value of the wrong shape, or a setting the file no longer has, gives the
 * default, as at start-up; without a stored colour mode the system's preference is followed. The
 * countdown keeps the length it runs.
 * @returns {Promise<(() => unknown) | void>} stops following (nothing when the host cannot tell)
 */
export function followLateValues() {
  return followValuesFromFile((key, stored) => {
    const [check, store] = VIEW_STATE_OF_KEY[key] ?? [];
    if (!store) return;
    const value = check(stored);
    if (value !== null) store.set(value);
    else if (store === colorMode) colorMode.set(matchMedia('(prefers-color-scheme: dark)').matches ? 'dark' : 'light');
    else store.set(structuredClone(DEFAULTS.get(store)));
  }).catch(ignore);
}
