// The main page is prerendered into its bootstrap page: the moment it is first laid out (when the
// host shows the window) it already has the person's own colours and question, never the
// defaults; at its first paint the question is fitted; and the page's script keeps them as it
// takes the markup over.
import { afterAll, beforeAll, expect, it } from 'vitest';
import { launchChromium, openPage } from './built-pages.js';

let browser;
beforeAll(async () => (browser = await launchChromium()));
afterAll(() => browser?.close());

/** Runs in the page from its start: records its look when an element first has a box, as the
 * host's page script sees it, and at the first paint after that (a resize observer made then is
 * told after the page's own, before the paint). */
function recordFirstLayout() {
  const look = () => ({
    mode: document.documentElement.getAttribute('color-mode'),
    background: getComputedStyle(document.body).backgroundColor,
    colour: getComputedStyle(document.body).color,
    question: document.querySelector('.center h1')?.textContent ?? null,
    size: getComputedStyle(document.querySelector('.center h1')).fontSize
  });
  window.zeloLook = { look, first: null, painted: null };
  const observer = new MutationObserver(() => {
    const boxed = [...(document.body?.getElementsByTagName('*') ?? [])].some((element) => {
      const box = element.getBoundingClientRect();
      return box.width > 0 && box.height > 0;
    });
    if (!boxed) return;
    observer.disconnect();
    window.zeloLook.first = look();
    const painting = new ResizeObserver(() => {
      painting.disconnect();
      window.zeloLook.painted = look();
    });
    painting.observe(document.body);
  });
  observer.observe(document, { childList: true, subtree: true, characterData: true, attributes: true });
}

const DARK = { background: 'rgb(18, 18, 18)', colour: 'rgb(249, 249, 249)', size: '48px' };
const LIGHT = { background: 'rgb(249, 249, 249)', colour: 'rgb(8, 8, 8)', size: '48px' };
const LONG = 'Is this what you meant to be doing? '.repeat(30).slice(0, 1000);

it.each([
  ['light, with a question of their own', { 'color-mode': 'light', message: 'Back to the report?' },
    { mode: 'light', ...LIGHT, question: 'Back to the report?' }],
  ['custom colours', { 'color-mode': 'custom', 'custom-background-color': '#204060', 'custom-font-color': '#ffeecc' },
    { mode: null, background: 'rgb(32, 64, 96)', colour: 'rgb(255, 238, 204)', question: 'Zelo vay on task?', size: '48px' }],
  ['a question too long for the window', { 'color-mode': 'dark', message: LONG }, { mode: 'dark', ...DARK, question: LONG, size: '16px' }],
  ['custom without colours of its own', { 'color-mode': 'custom' }, { mode: null, ...DARK, question: 'Zelo vay on task?' }],
  ['dark, with an empty question', { 'color-mode': 'dark', message: '' }, { mode: 'dark', ...DARK, question: '' }],
  ['a question with markup', { message: '<b>Still</b> here?' }, { mode: 'light', ...LIGHT, question: '<b>Still</b> here?' }],
  // Chromium prefers light here.
  ['nothing stored, or values of the wrong shape', { 'color-mode': 'sepia', message: 7 },
    { mode: 'light', ...LIGHT, question: 'Zelo vay on task?' }]
])('%s: the first layout and paint show them, and so does the started page', async (_, settings, expected) => {
  const page = await openPage(browser, { settings, ready: '.timer-btn', atStart: recordFirstLayout });
  await page.waitForFunction(() => document.querySelector('.timer .time')?.textContent);
  const { first, painted } = await page.evaluate(() => window.zeloLook);
  // Laid out in a view of its size already, the question is fitted in the same update, after this.
  expect({ ...first, size: expected.size }).toEqual(expected);
  expect(painted).toEqual(expected);
  expect(await page.evaluate(() => window.zeloLook.look())).toEqual(expected);
  await page.close();
});
