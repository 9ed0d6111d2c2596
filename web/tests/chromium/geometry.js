// Boxes on the page as plain objects {left, top, right, bottom}, and checks between them.

/** @typedef {{ left: number, top: number, right: number, bottom: number }} Box */

/** @param {Box} a @param {Box} b */
export const overlaps = (a, b) => a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;

/** @param {Box} inner @param {Box} outer */
export const inside = (inner, outer) =>
  inner.left >= outer.left && inner.right <= outer.right && inner.top >= outer.top && inner.bottom <= outer.bottom;

export const CORNER_CONTROLS = ['.settings-btn', '.close-btn', '.timer-btn', '.timer .time', '.timer-ctrl-btn'];

/**
 * Runs in the page: the boxes of `selectors`, and the lines of the text of `textSelector` that
 * can be seen: each line's box cut at the top and bottom of the scroll box around it (lines
 * scrolled away are left out), at full width, so that a line sticking out at a side shows.
 * @param {{ selectors: string[], textSelector?: string }} what
 */
export function measureInPage({ selectors, textSelector }) {
  const plain = (r) => ({ left: r.left, top: r.top, right: r.right, bottom: r.bottom });
  const boxes = Object.fromEntries(selectors.map((s) => [s, plain(document.querySelector(s).getBoundingClientRect())]));
  if (!textSelector) return { boxes };
  const text = document.querySelector(textSelector);
  const clip = plain(text.parentElement.getBoundingClientRect());
  const range = document.createRange();
  range.selectNodeContents(text);
  const lines = [...range.getClientRects()]
    .map((r) => ({ left: r.left, top: Math.max(r.top, clip.top), right: r.right, bottom: Math.min(r.bottom, clip.bottom) }))
    .filter((r) => r.bottom > r.top);
  return { boxes, lines, clip };
}
