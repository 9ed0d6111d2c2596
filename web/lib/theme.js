// Turns the colour mode into the page's colours: the root element's `color-mode` attribute and
// its --backgroundColor / --fontColor properties, which every style sheet uses.
import { customBackgroundColor, customFontColor } from './runtime-store.js';

/** The fixed colour pairs; the global style sheet holds the same ones. */
export const FIXED_THEMES = {
  dark: { backgroundColor: '#121212', fontColor: '#f9f9f9' },
  light: { backgroundColor: '#f9f9f9', fontColor: '#080808' }
};

/**
 * The theme application to subscribe to `colorMode`. In custom mode it follows both custom
 * colours until the mode changes again; "" and unknown modes apply nothing.
 * @param {HTMLElement} root
 * @returns {(mode: string) => void}
 */
export function themeApplier(root = document.documentElement) {
  /** @type {(() => void)[]} */
  let stopFollowingCustom = [];

  return (mode) => {
    for (const stop of stopFollowingCustom) stop();
    stopFollowingCustom = [];

    if (Object.hasOwn(FIXED_THEMES, mode)) {
      const { backgroundColor, fontColor } = FIXED_THEMES[mode];
      root.setAttribute('color-mode', mode);
      root.style.setProperty('--backgroundColor', backgroundColor);
      root.style.setProperty('--fontColor', fontColor);
    } else if (mode === 'custom') {
      stopFollowingCustom = [
        customBackgroundColor.subscribe((color) => root.style.setProperty('--backgroundColor', color)),
        customFontColor.subscribe((color) => root.style.setProperty('--fontColor', color))
      ];
    }
  };
}
