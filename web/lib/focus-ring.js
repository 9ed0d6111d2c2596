// The colour of the keyboard focus ring, derived from the page's two colours so that the ring
// stands out (a contrast of at least 3:1) against whatever it is drawn on, custom colours
// included. It is the font colour where that stands out enough, else black or white, whichever
// stands out more (one of them always does).

export const LEAST_CONTRAST = 3;

/** @typedef {{ r: number, g: number, b: number, a: number }} Rgba channels 0-255, alpha 0-1 */

const WHITE = { r: 255, g: 255, b: 255, a: 1 };
const BLACK = { r: 0, g: 0, b: 0, a: 1 };

/**
 * A CSS colour as channels, or null when the text is no colour this document can draw.
 * @param {string} text
 * @returns {Rgba | null}
 */
export function parseColour(text) {
  const probe = document.createElement('span');
  probe.style.color = text;
  if (!text || probe.style.color === '') return null;
  return rgbaFromComputed(probe) ?? rgbaFromCanvas(text);
}

/** @param {HTMLElement} probe */
function rgbaFromComputed(probe) {
  document.body.append(probe);
  const computed = getComputedStyle(probe).color;
  probe.remove();
  const match = /^rgba?\(\s*([\d.]+)[\s,]+([\d.]+)[\s,]+([\d.]+)(?:[\s,/]+([\d.]+%?))?\s*\)$/.exec(computed);
  if (!match) return rgbaFromHex(probe.style.color);
  const alpha = match[4] === undefined ? 1 : match[4].endsWith('%') ? parseFloat(match[4]) / 100 : Number(match[4]);
  return { r: Number(match[1]), g: Number(match[2]), b: Number(match[3]), a: alpha };
}

/** @param {string} text */
function rgbaFromHex(text) {
  const match = /^#([\da-f]{6})([\da-f]{2})?$/i.exec(text);
  if (!match) return null;
  const value = parseInt(match[1], 16);
  const alpha = match[2] === undefined ? 1 : parseInt(match[2], 16) / 255;
  return { r: value >> 16, g: (value >> 8) & 255, b: value & 255, a: alpha };
}

/** Colours in other spaces (oklch, color(...)) are read back from one drawn pixel.
 * @param {string} text */
function rgbaFromCanvas(text) {
  const context = document.createElement('canvas').getContext?.('2d', { willReadFrequently: true });
  if (!context) return null;
  context.fillStyle = text;
  context.fillRect(0, 0, 1, 1);
  const [r, g, b, a] = context.getImageData(0, 0, 1, 1).data;
  return { r, g, b, a: a / 255 };
}

/** `top` drawn over the opaque `bottom`.
 * @param {Rgba} top @param {Rgba} bottom @returns {Rgba} */
function over(top, bottom) {
  const mix = (/** @type {'r' | 'g' | 'b'} */ c) => top[c] * top.a + bottom[c] * (1 - top.a);
  return { r: mix('r'), g: mix('g'), b: mix('b'), a: 1 };
}

/** @param {Rgba} colour */
function luminance({ r, g, b }) {
  const linear = (/** @type {number} */ c) => {
    const s = c / 255;
    return s <= 0.04045 ? s / 12.92 : ((s + 0.055) / 1.055) ** 2.4;
  };
  return 0.2126 * linear(r) + 0.7152 * linear(g) + 0.0722 * linear(b);
}

/** @param {Rgba} one @param {Rgba} other */
export function contrastRatio(one, other) {
  const [light, dark] = [luminance(one), luminance(other)].sort((x, y) => y - x);
  return (light + 0.05) / (dark + 0.05);
}

/**
 * The ring colour to draw on `backgroundText`, preferring `preferredText`; both are CSS colour
 * texts. A background that is partly transparent lies on the web view's white.
 * @param {string} backgroundText
 * @param {string} preferredText
 * @returns {string}
 */
export function ringColour(backgroundText, preferredText) {
  const background = parseColour(backgroundText);
  if (!background) return preferredText;
  const ground = over(background, WHITE);
  const preferred = parseColour(preferredText);
  if (preferred && contrastRatio(over(preferred, ground), ground) >= LEAST_CONTRAST) return preferredText;
  return contrastRatio(BLACK, ground) >= contrastRatio(WHITE, ground) ? '#000000' : '#ffffff';
}
