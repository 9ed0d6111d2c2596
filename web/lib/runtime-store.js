// The view state: every value the pages show and change, shared by every route for the life of
// the page. These are the defaults; the Layout copies stored settings over them at start-up.
// `writable` calls a new subscriber at once, treats a primitive strictly equal to the held one
// (NaN included) as no change, always notifies for objects, and queues notifications page-wide.
import { writable } from 'svelte/store';

/** @typedef {'dark' | 'light' | 'custom'} ColorMode */
/** @typedef {{ time: number, isDefault: boolean }} TimerOption */

/** The colour mode in force; "" until it is known. */
export const colorMode = writable(/** @type {ColorMode | ''} */ (''));

/** Custom mode colours; they start as the dark pair. */
export const customBackgroundColor = writable('#121212');
export const customFontColor = writable('#f9f9f9');

/** The question on the main page. */
export const message = writable('Zelo vay on task?');

/** The countdown lengths offered on the main page, in minutes. */
export const timerOptions = writable(
  /** @type {TimerOption[]} */ ([
    { time: 10, isDefault: false },
    { time: 15, isDefault: true },
    { time: 20, isDefault: false },
    { time: 30, isDefault: false },
    { time: 45, isDefault: false },
    { time: 60, isDefault: false }
  ])
);

/** The length the countdown runs; nothing until the Layout picks the first one. */
export const currentTimerOption = writable(/** @type {TimerOption | undefined} */ (undefined));

/** Whether a reminder waits while a full-screen window or Do Not Disturb is on. */
export const waitWhileBusy = writable(true);
