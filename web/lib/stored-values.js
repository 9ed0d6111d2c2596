// What a settings file may hold, key by key. People edit the file by hand, so every stored value
// is checked before the view state takes it. The checks refuse only values that the settings
// page could never have written, so that what the page saved reads back as it was saved. A value
// refused reads as absent (null), which leaves its default in force. Nothing here writes the
// file: the value stays there as it is until the person edits that setting.

const COLOR_MODES = ['dark', 'light', 'custom'];

/** The longest message the page takes from the file, and the most the message field holds; the
 * file keeps a longer text of a hand edit whole. */
export const MESSAGE_LIMIT = 1000;

/** Shortest and longest countdown, in whole minutes, as the settings page admits them. */
const SHORTEST_MINUTES = 1;
const LONGEST_MINUTES = 1440;

/** @param {unknown} stored @returns {'dark' | 'light' | 'custom' | null} */
export function storedColorMode(stored) {
  return COLOR_MODES.includes(/** @type {string} */ (stored)) ? /** @type {any} */ (stored) : null;
}

/**
 * Any text. The colour fields store whatever is typed into them (a colour half typed, an emptied
 * field), so any text is a colour the page itself may have saved, and it is shown as saved. It
 * reaches the page only through the style object, never joined into a style text, so text after
 * a ";" cannot add declarations of its own.
 * @param {unknown} stored
 * @returns {string | null}
 */
export function storedColor(stored) {
  return typeof stored === 'string' ? stored : null;
}

/**
 * Text only; a very long text is cut to its first MESSAGE_LIMIT characters (whole code points,
 * so that no half of a surrogate pair is left at the end).
 * @param {unknown} stored
 * @returns {string | null}
 */
export function storedMessage(stored) {
  if (typeof stored !== 'string') return null;
  if (stored.length <= MESSAGE_LIMIT) return stored;
  let end = 0;
  let count = 0;
  for (const character of stored) {
    if (count === MESSAGE_LIMIT) break;
    end += character.length;
    count += 1;
  }
  return stored.slice(0, end);
}

/** @param {unknown} time */
const isLength = (time) =>
  typeof time === 'number' && Number.isInteger(time) && time >= SHORTEST_MINUTES && time <= LONGEST_MINUTES;

/**
 * The countdown lengths of a stored list, in its order. A record counts only with a whole `time`
 * from 1 to 1440; it is the default only when its `isDefault` is exactly true, and otherwise a
 * length that is not the default. Records that do not count are left out; a value that is not a
 * list, or a list in which no record counts, reads as absent.
 * @param {unknown} stored
 * @returns {import('./runtime-store.js').TimerOption[] | null}
 */
export function storedTimerOptions(stored) {
  if (!Array.isArray(stored)) return null;
  const options = stored
    .filter((record) => record !== null && typeof record === 'object' && isLength(record.time))
    .map((record) => ({ time: record.time, isDefault: record.isDefault === true }));
  return options.length > 0 ? options : null;
}
