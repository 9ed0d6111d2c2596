// Turns the colour mode into the page's colours: the root element's `color-mode` attribute and
// its --backgroundColor / --fontColor properties, which every style sheet uses, with the focus
// ring's colours derived from them: --focusRing on the background, --focusRingOnFont on a
// surface filled with the font colour.
import { ringColour } from './focus-ring.js';
import { customBackgroundColor, customFontColor } from './runtime-store.js';
import shared from './shared-constants.json';

/** The fixed colour pairs; the global style sheet holds the same ones. */
export const FIXED_THEMES = {
  dark: { backgroundColor: shared.darkBackground, fontColor: '#f9f9f9' },
  light: { backgroundColor: shared.lightBackground, fontColor: '#080808' }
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
  const colours = { backgroundColor: '', fontColor: '' };

  /** @param {'backgroundColor' | 'fontColor'} name @param {string} value */
  function setColour(name, value) {
    colours[name] = value;
    root.style.setProperty(`--${name}`, value);
    root.style.setProperty('--focusRing', ringColour(colours.backgroundColor, colours.fontColor));
    root.style.setProperty('--focusRingOnFont', ringColour(colours.fontColor, colours.backgroundColor));
  }

  return (mode) => {
    for (const stop of stopFollowingCustom) stop();
    stopFollowingCustom = [];

    if (Object.hasOwn(FIXED_THEMES, mode)) {
      const { backgroundColor, fontColor } = FIXED_THEMES[mode];
      root.setAttribute('color-mode', mode);
      setColour('backgroundColor', backgroundColor);
      setColour('fontColor', fontColor);
    } else if (mode === 'custom') {
      stopFollowingCustom = [
        customBackgroundColor.subscribe((color) => setColour('backgroundColor', color)),
        customFontColor.subscribe((color) => setColour('fontColor', color))
      ];
    }
  };
}
