// The question is drawn as large as it fits in its box, the space between the window's corner
// controls: from the heading's full size down to a size that is still easy to read. A question
// too long even at that size scrolls in its box. Words are kept whole while shrinking helps; only
// a word that is wider than the box at the smallest size (a long address) is broken.

/** Font sizes in CSS pixels: the heading's own (3rem) and the smallest it is shrunk to (1rem). */
export const FULL_SIZE = 48;
export const SMALLEST_SIZE = 16;

/**
 * The largest whole size from `smallest` to `largest` at which `fits(size)` holds, or `smallest`
 * when it holds at none. A text that fits at one size fits at every smaller one.
 * @param {(size: number) => boolean} fits
 */
export function largestFittingSize(fits, smallest = SMALLEST_SIZE, largest = FULL_SIZE) {
  if (fits(largest)) return largest;
  let low = smallest;
  let high = largest - 1;
  while (low < high) {
    const middle = Math.ceil((low + high) / 2);
    if (fits(middle)) low = middle;
    else high = middle - 1;
  }
  return low;
}

/**
 * How the question shows: `shrunk` when smaller than its full size, `scrolls` when it does not fit
 * whole even at the smallest size.
 * @typedef {{ shrunk: boolean, scrolls: boolean }} QuestionFit
 */

/**
 * Fits the heading, the box's first child, into the box (the element that scrolls) now, from
 * `largest` down to `smallest`; null while the box has no size. The bootstrap page runs it too,
 * before any module (lib/first-look.js): it uses nothing of this module but `largestFittingSize`,
 * and the page gives it its sizes.
 * @param {HTMLElement} box
 * @returns {QuestionFit | null}
 */
export function fitHeading(box, smallest = SMALLEST_SIZE, largest = FULL_SIZE) {
  // The page is laid out before its window is first shown, in a view that has no size yet:
  // there is no room to fit the question into, and each size tried would cost a layout (and a
  // font look-up) on the way to the first paint. It is fitted once the view has its size.
  if (box.clientWidth === 0) return null;
  const heading = /** @type {HTMLElement} */ (box.firstElementChild);
  const overflows = () => box.scrollHeight > box.clientHeight || box.scrollWidth > box.clientWidth;
  // Measured with words kept whole: a size counts only if no word sticks out of the box.
  box.dataset.measuring = '';
  const size = largestFittingSize(
    (candidate) => {
      heading.style.fontSize = `${candidate}px`;
      return !overflows();
    },
    smallest,
    largest
  );
  heading.style.fontSize = size === largest ? '' : `${size}px`;
  delete box.dataset.measuring;
  box.scrollTop = 0;
  return { shrunk: size < largest, scrolls: size === smallest && box.scrollHeight > box.clientHeight };
}

/**
 * An attachment for the question's box (the element that scrolls) with the heading as its child.
 * Fits the heading whenever its text or the space around the box changes, and tells `onfit`.
 * @param {(fit: QuestionFit) => void} [onfit]
 * @returns {(box: HTMLElement) => () => void}
 */
export function fitQuestion(onfit) {
  return (box) => {
    const heading = /** @type {HTMLElement} */ (box.firstElementChild);
    function fit() {
      const fitted = fitHeading(box);
      if (fitted) onfit?.(fitted);
    }

    // The box's container keeps its size while the heading is being fitted (the box itself does
    // not), so watching it sees only changes of the window.
    const resized = new ResizeObserver(fit);
    if (box.parentElement) resized.observe(box.parentElement);
    const retexted = new MutationObserver(fit);
    retexted.observe(heading, { childList: true, characterData: true, subtree: true });
    fit();
    return () => {
      resized.disconnect();
      retexted.disconnect();
    };
  };
}
