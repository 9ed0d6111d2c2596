// Many countdown lengths in a real layout engine: the row keeps clear of the countdown, stays
// inside the window, and every length can be reached and picked with the mouse and the keyboard.
import { afterAll, beforeAll, expect, it } from 'vitest';
import { WINDOW, launchChromium, openPage } from './built-pages.js';
import { inside, measureInPage, overlaps } from './geometry.js';

// Twenty-nine short lengths and a whole day, the default: the countdown shows its widest text.
const LENGTHS = [...Array.from({ length: 29 }, (_, i) => i + 1), 1440];
const settings = { 'timer-opts': LENGTHS.map((time) => ({ time, isDefault: time === 1440 })) };

let browser, page;
beforeAll(async () => {
  browser = await launchChromium();
  page = await openPage(browser, { settings });
  await page.waitForFunction(() => document.querySelector('.timer .time')?.textContent === '24:00:00');
  await page.click('.timer-btn');
});
afterAll(() => browser?.close());

/** The row's box, the countdown's, and each length's box where it can be seen (null: hidden). */
const measure = () =>
  page.evaluate(
    ({ measure }) => {
      const { boxes } = new Function(`return ${measure}`)()({ selectors: ['.choices', '.timer'] });
      const row = boxes['.choices'];
      const seen = [...document.querySelectorAll('.choices .opt')].map((option) => {
        const r = option.getBoundingClientRect();
        const box = { left: Math.max(r.left, row.left), top: r.top, right: Math.min(r.right, row.right), bottom: r.bottom };
        return box.right > box.left ? box : null;
      });
      return { row, timer: boxes['.timer'], seen };
    },
    { measure: measureInPage.toString() }
  );

const marked = () => page.$eval('.selected-opt', (e) => e.textContent.trim());
const fullyShown = async (index) => {
  const { seen } = await measure();
  const box = await page.$$eval('.choices .opt', (options, i) => options[i].getBoundingClientRect().toJSON(), index);
  return seen[index] !== null && seen[index].left === box.left && seen[index].right === box.right;
};

it('keeps the row inside the window and clear of the countdown, the lengths beyond it hidden', async () => {
  const { row, timer, seen } = await measure();
  expect(inside(row, { left: 0, top: 0, right: WINDOW.width, bottom: WINDOW.height })).toBe(true);
  expect(overlaps(row, timer)).toBe(false);
  expect(seen.filter(Boolean).length).toBeGreaterThan(5);
  expect(seen.at(-1)).toBeNull();
  for (const box of seen.filter(Boolean)) expect(overlaps(box, timer)).toBe(false);
});

it('the mouse wheel brings the last lengths into view, and a click picks one', async () => {
  const { row } = await measure();
  await page.mouse.move(row.left + 40, (row.top + row.bottom) / 2);
  await page.mouse.wheel(0, 2000);
  await expect.poll(() => fullyShown(LENGTHS.length - 2)).toBe(true);
  await page.locator('.choices .opt').nth(LENGTHS.length - 2).click();
  await expect.poll(marked).toBe('29');
  await expect.poll(() => page.textContent('.timer .time')).toMatch(/^(29:00|28:59)$/);
});

it('Tab reaches every length in turn, each brought into view, and Enter picks it', async () => {
  await page.$eval('.timer-btn', (button) => button.focus());
  for (const [index, time] of LENGTHS.entries()) {
    await page.keyboard.press('Tab');
    expect(await page.evaluate(() => document.activeElement.textContent.trim())).toBe(String(time));
    expect(await fullyShown(index), `${time}: ${JSON.stringify(await measure())}`).toBe(true);
  }
  await page.keyboard.press('Enter');
  await expect.poll(marked).toBe('1440');
});
