// The build prerenders the pages; this writes the first look into each (lib/first-look.js).
import { showStoredLook } from '$lib/first-look.js';
import { QUESTION_HEADING_ID } from '$lib/question-first.js';
import { customBackgroundColor, customFontColor } from '$lib/runtime-store.js';
import { MESSAGE_LIMIT } from '$lib/stored-values.js';
import { FIXED_THEMES } from '$lib/theme.js';
import { get } from 'svelte/store';

/** @type {import('./lib/first-look.js').FirstLookSettings} */
const settings = {
  themes: FIXED_THEMES,
  customColours: { backgroundColor: get(customBackgroundColor), fontColor: get(customFontColor) },
  messageLimit: MESSAGE_LIMIT,
  headingId: QUESTION_HEADING_ID
};

const firstLook = `if (window.__ZELO_EARLY__) (${showStoredLook})(window.__ZELO_EARLY__, ${JSON.stringify(settings)});`;

/** @type {import('@sveltejs/kit').Handle} */
export function handle({ event, resolve }) {
  return resolve(event, { transformPageChunk: ({ html }) => html.replace('%zelo.firstLook%', firstLook) });
}
