// The pages over the real bridge and store: what the settings page saves is in the store's file
// and comes back in a new host; the countdown's expiry reaches the host's command; at each show
// the question has the focus, and real keys there answer it (the page asks its window to hide)
// or keep the window, as the page's rules say; a press on a drag region moves the window.
import { mkdtempSync, readdirSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { launchChromium } from './built-pages.js';
import { openOverRealBridge } from './real-bridge.js';
import { serveBuilt } from './serve-built.js';

let browser, served, configHome;
beforeAll(async () => {
  [browser, served] = await Promise.all([launchChromium(), serveBuilt()]);
  configHome = mkdtempSync(join(tmpdir(), 'zelo-config-'));
});
afterAll(async () => {
  await Promise.all([browser?.close(), served?.stop()]);
  rmSync(configHome, { recursive: true, force: true });
});

/** The text of every file the store wrote. */
function storedText() {
  const texts = [];
  const walk = (folder) => {
    for (const entry of readdirSync(folder, { withFileTypes: true })) {
      const path = join(folder, entry.name);
      if (entry.isDirectory()) walk(path);
      else texts.push(readFileSync(path, 'latin1'));
    }
  };
  walk(configHome);
  return texts.join('\n');
}

it('a question typed on the settings page is in the store file, and the main page of a new host asks it', async () => {
  const question = 'Back to the quarterly report?';
  const settings = await openOverRealBridge(browser, served.origin, { path: '/settings', configHome, ready: '.txtInput' });
  const field = settings.page.locator('.settings-section:last-of-type .txtInput');
  await field.fill('');
  await field.pressSequentially(question);
  await expect.poll(storedText).toContain(question);
  await settings.close();

  const main = await openOverRealBridge(browser, served.origin, { configHome });
  await expect.poll(() => main.page.$eval('.center h1', (h) => h.textContent.trim())).toBe(question);
  await main.close();
});

it("the countdown's expiry reaches the host's show_window command, once", async () => {
  const main = await openOverRealBridge(browser, served.origin, { configHome, ownClock: true });
  await main.page.waitForFunction(() => /^\d\d:\d\d$/.test(document.querySelector('.timer .time')?.textContent));
  const [minutes, seconds] = (await main.page.textContent('.timer .time')).split(':').map(Number);
  await main.page.clock.runFor((minutes * 60 + seconds + 1) * 1000 + 500);
  await expect.poll(() => main.commands).toEqual(['show_window']);
  await main.close();
});

describe('at the question', () => {
  let main;
  beforeAll(async () => {
    main = await openOverRealBridge(browser, served.origin, { configHome, ownClock: true });
  });
  afterAll(() => main?.close());

  /** The window hidden, then shown again, and past the quiet second after that. */
  async function showAgain() {
    await main.tellOnScreen(false);
    await main.tellOnScreen(true);
    expect(await main.page.evaluate(() => document.activeElement?.id)).toBe('question');
    await main.page.clock.runFor(1000);
  }
  /** How many hides the page asked for after `key`. */
  async function hidesAfter(key) {
    const before = main.windowCalls.length;
    await main.page.keyboard.press(key);
    await main.page.clock.runFor(10); // the page asks for the hide once the key is handled
    // The bridge answers in order: once a later call is answered, the hide has been carried out.
    await main.page.evaluate(() => window.__ZELO__.invoke('plugin:window|isVisible', { label: 'main' }));
    return main.windowCalls.slice(before).filter((call) => call === 'hide').length;
  }

  it.each([
    ['a character', 'x', 1],
    ['Enter', 'Enter', 1],
    ['Escape', 'Escape', 1],
    ['Tab', 'Tab', 0],
    ['Shift', 'Shift', 0]
  ])('%s after the quiet second: %d hides', async (_, key, hides) => {
    await showAgain();
    expect(await hidesAfter(key)).toBe(hides);
  });

  it('a press on the question moves the window, one on the countdown does not', async () => {
    const before = main.windowCalls.length;
    // A point where the element itself, not one inside it, is under the mouse.
    const pointOn = (selector) =>
      main.page.$eval(selector, (element) => {
        const r = element.getBoundingClientRect();
        for (let y = r.top + 1; y < r.bottom; y += 4)
          for (let x = r.left + 1; x < r.right; x += 4) if (document.elementFromPoint(x, y) === element) return { x, y };
        return null;
      });
    for (const target of ['[data-zelo-drag-region]', '.timer .time']) {
      const point = await pointOn(target);
      expect(point, target).not.toBeNull();
      await main.page.mouse.move(point.x, point.y);
      await main.page.mouse.down();
      await main.page.mouse.up();
    }
    await main.page.evaluate(() => window.__ZELO__.invoke('plugin:window|isVisible', { label: 'main' }));
    expect(main.windowCalls.slice(before).filter((call) => call === 'drag')).toEqual(['drag']);
  });

  it('a key inside the quiet second after the window came on screen keeps it; one after it answers', async () => {
    await showAgain();
    await main.tellOnScreen(false);
    await main.tellOnScreen(true);
    await main.page.clock.runFor(500);
    expect(await hidesAfter('x')).toBe(0);
    await main.page.clock.runFor(600);
    expect(await hidesAfter('x')).toBe(1);
  });
});
