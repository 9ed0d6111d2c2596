// While the element is in the document, a click anywhere outside it calls `onOutside` and goes
// no further: the clicked control does not act on it, and its default action is cancelled too, so
// that a link does not load its target as a new page behind the router's back.

/**
 * @param {() => void} onOutside
 * @returns {import('svelte/attachments').Attachment<HTMLElement>}
 */
export const outclick = (onOutside) => (element) => {
  /** @param {MouseEvent} event */
  const watch = (event) => {
    if (event.target instanceof Node && element.contains(event.target)) return;
    onOutside();
    event.stopPropagation();
    event.preventDefault();
  };
  document.addEventListener('click', watch, true);
  return () => document.removeEventListener('click', watch, true);
};
