// On the main page a key answers the question and hides the window. Keys that only move or
// prepare the focus do not: Tab and Shift+Tab, and a modifier pressed on its own (the first half
// of Shift+Tab or of a shortcut). Nor does Enter or Space pressed on a control that has the focus:
// the control acts on it. So a person who uses the keyboard alone can reach the gear, the lengths
// and start/stop, and use them, while every other key still answers.

const MODIFIERS = new Set(['Shift', 'Control', 'Alt', 'AltGraph', 'Meta', 'OS', 'Super', 'Hyper', 'Fn']);
const CONTROLS = 'a[href], button, input, [role="button"]';

// WebKitGTK names Shift+Tab (the key the desktop reports as a left tab) "Unidentified"; its code
// is still the Tab key's.
/** @param {KeyboardEvent} event */
export const isTab = (event) => event.key === 'Tab' || (event.key === 'Unidentified' && event.code === 'Tab');

/** @param {KeyboardEvent} event */
export function keepsWindow(event) {
  if (isTab(event) || MODIFIERS.has(event.key)) return true;
  if (event.key !== 'Enter' && event.key !== ' ') return false;
  return event.target instanceof Element && event.target.matches(CONTROLS);
}
