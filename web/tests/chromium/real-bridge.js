// A page connected to the real host side of the bridge (page_bridge_host: the program's Bridge,
// services and store), with the page half of the bridge injected as the Windows host injects
// it: the script the host builds, with the Windows host's post function read from its source,
// posting through window.chrome.webview.postMessage, which WebView2 gives every page and a
// binding stands in for here. Each message is routed by its channel as the Windows host routes
// it, and the host's answers run in the page.
import { spawn } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { createInterface } from 'node:readline';
import { WINDOW } from './built-pages.js';

const HOST = process.env.ZELO_PAGE_BRIDGE_HOST ?? new URL('../../../build/tests/page_bridge_host', import.meta.url).pathname;
const POST_SOURCE = new URL('../../../host/win32/webview/page_messages.cpp', import.meta.url);

/** The post function of the Windows host's PageEngine. */
function windowsPostMessage() {
  const found = readFileSync(POST_SOURCE, 'utf8').match(/\.post_message\s*=\s*"((?:[^"\\]|\\.)*)"/);
  if (!found) throw new Error(`no post_message in ${POST_SOURCE.pathname}`);
  return JSON.parse(`"${found[1]}"`);
}

/**
 * The page at `origin + path` over a host of its own whose store keeps its files under
 * `configHome`; resolves once the page has said it is laid out and shows `ready`. `commands`
 * are the application commands the host carried out ("show_window"), `windowCalls` what the page
 * asked of its window ("hide", "drag").
 * @param {import('playwright-core').Browser} browser
 */
export async function openOverRealBridge(browser, origin, { path = '/', configHome, ready = 'h1', ownClock = false }) {
  const host = spawn(HOST, [origin, windowsPostMessage()], {
    env: { ...process.env, XDG_CONFIG_HOME: configHome },
    stdio: ['pipe', 'pipe', 'inherit']
  });
  const ended = new Promise((resolve) => host.on('exit', resolve));
  const lines = createInterface({ input: host.stdout });
  const bridgeScript = await new Promise((resolve) => lines.once('line', (line) => resolve(JSON.parse(line).bridge)));

  const page = await browser.newPage({ viewport: WINDOW });
  if (ownClock) await page.clock.install();
  const commands = [];
  const windowCalls = [];
  lines.on('line', (line) => {
    const { script, command, window } = JSON.parse(line);
    if (script !== undefined) page.evaluate(script).catch(() => {});
    if (command !== undefined) commands.push(command);
    if (window !== undefined) windowCalls.push(window);
  });
  let laidOut;
  const shown = new Promise((resolve) => (laidOut = resolve));
  await page.exposeBinding('zeloWebViewPost', (_, envelope) => {
    const { channel, text } = JSON.parse(envelope);
    if (channel === 'zelo') host.stdin.write(`${text}\n`);
    else if (channel === 'zeloPageShown') laidOut();
  });
  await page.addInitScript(
    `window.chrome = { ...window.chrome, webview: { postMessage: (message) => window.zeloWebViewPost(message) } };\n${bridgeScript}`
  );
  await page.goto(origin + path);
  await shown;
  await page.waitForSelector(ready);
  return {
    page,
    commands,
    windowCalls,
    /** The host tells the page its window went off screen or came on it, as the Windows host does. */
    tellOnScreen: (onScreen) => page.evaluate(`window.__ZELO__?.windowOnScreen?.(${onScreen})`),
    async close() {
      await page.close();
      host.stdin.end();
      await ended;
    }
  };
}
