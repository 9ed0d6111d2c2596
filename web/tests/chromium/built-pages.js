// The built pages in Debian's Chromium, as the window shows them: 600 by 240 pixels, every path
// answered from the build folder as the host answers it, and a stand-in for the host bridge that
// keeps the settings store in the page.
import { existsSync } from 'node:fs';
import { join } from 'node:path';
import { chromium } from 'playwright-core';

// The pages as scripts/build leaves them, unless the build says where it put them.
const BUILT = process.env.ZELO_WEB_OUT ?? new URL('../../../build/web', import.meta.url).pathname;
const ORIGIN = 'http://zelo.test';
export const WINDOW = { width: 600, height: 240 };

export function launchChromium() {
  return chromium.launch({ executablePath: process.env.ZELO_CHROMIUM ?? '/usr/bin/chromium' });
}

/** The file the host answers a path with: both routes are the bootstrap page. */
function builtFile(pathname) {
  if (pathname === '/') return join(BUILT, 'index.html');
  if (pathname === '/settings') return join(BUILT, 'settings.html');
  return join(BUILT, decodeURIComponent(pathname));
}

/**
 * The host bridge as the page sees it; runs in the page before its own scripts. `settings` is
 * the settings file's content; `window.savedSettings` is the store as the page leaves it.
 * @param {Record<string, unknown>} settings
 */
function standInHost(settings) {
  const store = structuredClone(settings);
  window.savedSettings = store;
  window.__ZELO__ = {
    label: 'main',
    invoke: async (cmd, args) => {
      if (cmd === 'plugin:store|get') return store[args.key] ?? null;
      if (cmd === 'plugin:store|set') store[args.key] = args.value;
      return null;
    },
    listen: async () => () => {},
    dispatch: () => {},
    // The window shows the page from its start, as the host tells the page once it is drawn.
    windowOnScreen: () => {},
    watchOnScreen: () => () => {},
    onScreenSince: () => 0
  };
}

/**
 * A new page at `path` with `settings` stored; resolves once the page shows `ready`. With
 * `ownClock` the page's timers and clocks run only as the test moves them (`page.clock`);
 * `atStart` runs in the page before its own scripts, after the stand-in host.
 * @param {import('playwright-core').Browser} browser
 */
export async function openPage(browser, { path = '/', settings = {}, ready = 'h1', ownClock = false, atStart } = {}) {
  const page = await browser.newPage({ viewport: WINDOW });
  if (ownClock) await page.clock.install();
  await page.route(`${ORIGIN}/**`, (route) => {
    const file = builtFile(new URL(route.request().url()).pathname);
    return existsSync(file) ? route.fulfill({ path: file }) : route.fulfill({ status: 404 });
  });
  await page.addInitScript(standInHost, settings);
  if (atStart) await page.addInitScript(atStart);
  await page.goto(ORIGIN + path);
  await page.waitForSelector(ready);
  return page;
}
