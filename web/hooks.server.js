// The build prerenders the pages; this writes the first look into each (lib/first-look.js).
import { showStoredLook } from '$lib/first-look.js';
import { QUESTION_HEADING_ID } from '$lib/question-first.js';
import { FULL_SIZE, SMALLEST_SIZE, fitHeading, largestFittingSize } from '$lib/question-fit.js';
import { customBackgroundColor, customFontColor } from '$lib/runtime-store.js';
import { MESSAGE_LIMIT } from '$lib/stored-values.js';
import { FIXED_THEMES } from '$lib/theme.js';
import { get } from 'svelte/store';

/** @type {import('./lib/first-look.js').FirstLookSettings} */
const settings = {
  themes: FIXED_THEMES,
  customColours: { backgroundColor: get(customBackgroundColor), fontColor: get(customFontColor) },
  messageLimit: MESSAGE_LIMIT,
  headingId: QUESTION_HEADING_ID,
  sizes: { smallest: SMALLEST_SIZE, largest: FULL_SIZE }
};

// The functions' own source, with the one they call by name.
const firstLook = `if (window.__ZELO_EARLY__) {
  ${largestFittingSize}
  (${showStoredLook})(window.__ZELO_EARLY__, ${JSON.stringify(settings)}, ${fitHeading});
}`;

/** @type {import('@sveltejs/kit').Handle} */
export function handle({ event, resolve }) {
  return resolve(event, { transformPageChunk: ({ html }) => html.replace('%zelo.firstLook%', firstLook) });
}
