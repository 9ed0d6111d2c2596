// A screen reader keeps the name it once read of a control, and the web view does not tell it
// when a name changes. A control whose meaning changes (start/stop, the colour mode) is therefore
// drawn anew rather than relabelled: the reader meets a new object and reads its name. A new
// control takes the focus when the one it replaces had it.
//
//   const carried = carriedFocus();
//   $effect.pre(() => carried.before(meaning));   // reads `meaning`: runs before each redraw
//   {#key meaning}<div {@attach carried.onto} ...>{/key}

export function carriedFocus() {
  /** @type {Element | null} */
  let current = null;
  let moving = false;
  return {
    /** Called before each redraw; the argument only makes the caller's effect depend on it. */
    // eslint-disable-next-line no-unused-vars
    before(/** @type {unknown} */ meaning) {
      moving = current !== null && current.isConnected && document.activeElement === current;
    },
    /** @param {HTMLElement} element */
    onto(element) {
      current = element;
      if (moving) {
        moving = false;
        element.focus({ preventScroll: true });
      }
    }
  };
}
