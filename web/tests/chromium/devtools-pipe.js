// Debian's Chromium started by the test itself and driven over the DevTools protocol on a pipe,
// without Playwright: Playwright emulates focus in every page it drives, so that none ever
// becomes hidden, and passes browser arguments of its own that change how hidden pages run.
import { spawn } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

const CHROMIUM = process.env.ZELO_CHROMIUM ?? '/usr/bin/chromium';

/**
 * A headless Chromium with `args` besides the ones needed to drive it. `send(method, params,
 * sessionId)` resolves with a command's result; `on(method, listener)` hears an event.
 * @param {string[]} args
 */
export function launchOverPipe(args) {
  const profile = mkdtempSync(join(tmpdir(), 'zelo-chromium-'));
  // The browser reads commands from its descriptor 3 and writes answers and events to 4.
  const browser = spawn(
    CHROMIUM,
    ['--headless', '--remote-debugging-pipe', `--user-data-dir=${profile}`, '--no-first-run', '--no-sandbox', ...args],
    { stdio: ['ignore', 'ignore', 'ignore', 'pipe', 'pipe'] }
  );
  const pending = new Map();
  const listeners = new Map();
  let nextId = 1;
  let received = '';
  browser.stdio[4].setEncoding('utf8');
  browser.stdio[4].on('data', (chunk) => {
    received += chunk;
    for (let end; (end = received.indexOf('\0')) >= 0; received = received.slice(end + 1)) {
      const message = JSON.parse(received.slice(0, end));
      const waiting = pending.get(message.id);
      if (waiting) {
        pending.delete(message.id);
        if (message.error) waiting.reject(new Error(`${waiting.method}: ${message.error.message}`));
        else waiting.resolve(message.result);
      } else for (const listener of listeners.get(message.method) ?? []) listener(message.params, message.sessionId);
    }
  });
  const ended = new Promise((resolve) => browser.on('exit', resolve));
  ended.then(() => {
    for (const { method, reject } of pending.values()) reject(new Error(`${method}: the browser ended`));
  });

  return {
    send(method, params = {}, sessionId = undefined) {
      return new Promise((resolve, reject) => {
        const id = nextId++;
        pending.set(id, { method, resolve, reject });
        browser.stdio[3].write(`${JSON.stringify({ id, method, params, sessionId })}\0`);
      });
    },
    on(method, listener) {
      if (!listeners.has(method)) listeners.set(method, []);
      listeners.get(method).push(listener);
    },
    async close() {
      browser.kill();
      await ended;
      rmSync(profile, { recursive: true, force: true });
    }
  };
}
