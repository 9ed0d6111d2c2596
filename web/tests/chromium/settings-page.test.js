// The settings page in a real engine: what it had open goes when the countdown turns the window to
// the question, and the colours it saved come back as saved.
import { afterAll, beforeAll, expect, it } from 'vitest';
import { launchChromium, openPage } from './built-pages.js';

let browser;
beforeAll(async () => (browser = await launchChromium()));
afterAll(() => browser?.close());

const OPENERS = {
  'the colour panel': ['.custom-colors .colorInput', '#clr-picker.clr-open'],
  'the colour-mode list': ['.selector', '.selectorMenu'],
  'the add field': ['[title="Add Option"]', '.p1 .txtInput']
};

it.each(Object.entries(OPENERS))(
  'the countdown running out while another window is active closes %s, and nothing covers the question',
  async (_, [opener, opened]) => {
    const settings = { 'color-mode': 'custom', 'timer-opts': [{ time: 1, isDefault: true }] };
    const page = await openPage(browser, { path: '/settings', settings, ready: '.custom-colors', ownClock: true });
    await page.click(opener);
    await page.waitForSelector(opened);
    // The window stays on screen while the person works in another program.
    await page.evaluate(() => (document.hasFocus = () => false));
    await page.clock.runFor(62_000);
    await page.waitForFunction(() => location.pathname === '/' && document.querySelector('.center h1'));
    expect(await page.$(opened)).toBeNull();
    const coveredAt = await page.$eval('.center h1', (heading) => {
      const r = heading.getBoundingClientRect();
      const points = [0.1, 0.5, 0.9].flatMap((x) => [0.2, 0.5, 0.8].map((y) => [r.left + x * r.width, r.top + y * r.height]));
      return points.filter(([x, y]) => !heading.contains(document.elementFromPoint(x, y)));
    });
    expect(coveredAt).toEqual([]);
    await page.close();
  }
);

it('shows a colour half typed and an emptied colour as they were saved', async () => {
  const settings = { 'color-mode': 'custom', 'custom-background-color': '#12', 'custom-font-color': '' };
  const page = await openPage(browser, { path: '/settings', settings, ready: '.custom-colors' });
  await expect.poll(() => page.$$eval('.custom-colors .colorInput', (fields) => fields.map((f) => f.value))).toEqual(['#12', '']);
  await page.close();
});
