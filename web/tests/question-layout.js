// jsdom lays nothing out. This stand-in gives the question's box (QuestionText) the sizes a
// layout engine would: a box of 560 by 150 pixels, letters half as wide as the font is high,
// lines 1.2 times as high, words wrapped whole, and a word wider than the box sticking out of it
// while the box measures with words kept whole.
export const BOX = { width: 560, height: 150 };

function laidOut(box) {
  const heading = box.firstElementChild;
  const size = parseFloat(heading.style.fontSize) || 48;
  const perLine = Math.floor(BOX.width / (size / 2));
  const words = heading.textContent.split(' ');
  let lines = 1;
  let used = 0;
  for (const word of words) {
    if (used > 0 && used + 1 + word.length > perLine) {
      lines += 1;
      used = 0;
    }
    used += (used > 0 ? 1 : 0) + word.length;
  }
  const widest = Math.max(...words.map((word) => word.length)) * (size / 2);
  const wholeWords = 'measuring' in box.dataset;
  return {
    scrollHeight: Math.ceil(lines * size * 1.2),
    scrollWidth: wholeWords ? Math.max(BOX.width, Math.ceil(widest)) : BOX.width
  };
}

/** Installs the stand-in; returns a function that takes it away. */
export function fakeQuestionLayout() {
  const isBox = (element) => element.firstElementChild?.tagName === 'H1' && element.classList.contains('box');
  const sizes = {
    scrollHeight: (box) => laidOut(box).scrollHeight,
    clientHeight: (box) => Math.min(laidOut(box).scrollHeight, BOX.height),
    scrollWidth: (box) => laidOut(box).scrollWidth,
    clientWidth: () => BOX.width
  };
  const originals = Object.keys(sizes).map((name) => [name, Object.getOwnPropertyDescriptor(Element.prototype, name)]);
  for (const [name, size] of Object.entries(sizes)) {
    const original = Object.getOwnPropertyDescriptor(Element.prototype, name);
    Object.defineProperty(Element.prototype, name, {
      configurable: true,
      get() {
        return isBox(this) ? size(this) : original.get.call(this);
      }
    });
  }
  return () => {
    for (const [name, descriptor] of originals) Object.defineProperty(Element.prototype, name, descriptor);
  };
}
