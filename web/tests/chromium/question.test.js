// The question in a real layout engine: it fits between the corner controls, shrinks, breaks a
// word too long for the window and scrolls; the settings page says which it will do.
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { WINDOW, launchChromium, openPage } from './built-pages.js';
import { CORNER_CONTROLS, inside, measureInPage, overlaps } from './geometry.js';

const WHOLE_WINDOW = { left: 0, top: 0, right: WINDOW.width, bottom: WINDOW.height };
const LONG = 'Is this what you meant to be doing? '.repeat(30).slice(0, 1000);
const SMALLER = 'The main page shows it in smaller letters, to fit.';
const SCROLLS = 'Too long to show whole: the main page shows it in small letters, and it scrolls.';

let browser;
beforeAll(async () => (browser = await launchChromium()));
afterAll(() => browser?.close());

/** The main page with `message` stored, once the countdown shows its time. */
async function mainPage(message) {
  const page = await openPage(browser, { settings: { message } });
  await page.waitForFunction(() => document.querySelector('.timer .time')?.textContent);
  return page;
}

const measureQuestion = (page) => page.evaluate(measureInPage, { selectors: CORNER_CONTROLS, textSelector: '.center h1' });
const headingSize = (page) => page.$eval('.center h1', (h) => parseFloat(getComputedStyle(h).fontSize));

describe.each([
  ['the default question', 'Zelo vay on task?', { size: 48, scrolls: false, note: '' }],
  ['a question of 104 letters', 'Are you still working on the thing you sat down to do, or did something else pull you away from it?!!',
    { size: 'smaller', scrolls: false, note: SMALLER }],
  // Wider than the window even at the smallest size: broken there.
  ['a long address', `Read https://example.org/${'a/very/long/address/'.repeat(5)}index.html now`,
    { size: 16, scrolls: false, note: SMALLER }],
  ['a question of 1000 letters', LONG, { size: 16, scrolls: true, note: `${SCROLLS} A question holds at most 1000 characters.` }]
])('%s', (_, message, expected) => {
  it('stays inside the window and clear of every corner control', async () => {
    const page = await mainPage(message);
    const { boxes, lines } = await measureQuestion(page);
    expect(lines.length).toBeGreaterThan(0);
    for (const line of lines) {
      expect(inside(line, WHOLE_WINDOW), JSON.stringify(line)).toBe(true);
      for (const [control, box] of Object.entries(boxes)) expect(overlaps(line, box), `${control} under ${JSON.stringify(line)}`).toBe(false);
    }
    const size = await headingSize(page);
    if (expected.size === 'smaller') {
      expect(size).toBeGreaterThan(16);
      expect(size).toBeLessThan(48);
    } else expect(size).toBe(expected.size);
    expect(await page.$eval('.center h1', (h) => h.parentElement.scrollHeight > h.parentElement.clientHeight)).toBe(expected.scrolls);
    await page.close();
  });

  it('is told under the message field', async () => {
    const page = await openPage(browser, { path: '/settings', settings: { message }, ready: '.txtInput' });
    await page.waitForFunction((note) => document.querySelector('#message-fit-note').textContent === note, expected.note);
    await page.close();
  });
});

it('the mouse wheel scrolls a question too long for the window to its last line', async () => {
  const page = await mainPage(LONG);
  const { clip } = await measureQuestion(page);
  await page.mouse.move((clip.left + clip.right) / 2, (clip.top + clip.bottom) / 2);
  await page.mouse.wheel(0, 5000);
  await page.waitForFunction(() => {
    const box = document.querySelector('.center h1').parentElement;
    return box.scrollTop > 0 && box.scrollTop + box.clientHeight >= box.scrollHeight - 1;
  });
  const { lines } = await measureQuestion(page);
  const last = await page.$eval('.center h1', (h) => {
    const range = document.createRange();
    range.selectNodeContents(h);
    return range.getClientRects()[range.getClientRects().length - 1].bottom;
  });
  expect(last).toBeLessThanOrEqual(clip.bottom);
  expect(lines.at(-1).bottom).toBe(last);
  await page.close();
});

it('the note follows the question as it is typed', async () => {
  const page = await openPage(browser, { path: '/settings', ready: '.txtInput' });
  const field = page.locator('.settings-section:last-of-type .txtInput');
  const note = page.locator('#message-fit-note');
  await field.fill('');
  await field.pressSequentially('Are you still working on the thing you sat down to do, or did something else pull you away?');
  await expect.poll(() => note.textContent()).toBe(SMALLER);
  await field.fill('Back to it?');
  await expect.poll(() => note.textContent()).toBe('');
  await page.close();
});
