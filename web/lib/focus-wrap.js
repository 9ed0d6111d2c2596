// Tab from the page's last control goes on to its first, and Shift+Tab from the first to the
// last, inside the page. Left to the web view, the focus would leave the page for the window for
// one press, a stop with nothing in it: a screen reader says nothing there, or names an empty
// container, and a key pressed there reaches no control.

import { isTab } from './keyboard-reach.js';

const TABBABLE = 'a[href], button:not([disabled]), input:not([disabled]), select, textarea, [tabindex="0"]';

/** The controls Tab stops at, in document order: those on screen and not taken out.
 * @returns {HTMLElement[]} */
function tabbables() {
  return [...document.querySelectorAll(TABBABLE)].filter(
    /** @returns {element is HTMLElement} */
    (element) => element instanceof HTMLElement && !element.closest('[inert]') && element.getClientRects().length > 0
  );
}

/** @param {KeyboardEvent} event */
export function wrapTab(event) {
  if (event.defaultPrevented || !isTab(event)) return;
  const controls = tabbables();
  if (controls.length === 0) return;
  const [first, last] = [controls[0], controls[controls.length - 1]];
  const backward = event.shiftKey;
  if (document.activeElement !== (backward ? first : last)) return;
  event.preventDefault();
  (backward ? last : first).focus();
}
