// The countdown in a page that stays hidden for minutes, in the engine family of the Windows
// web view. The Windows host starts its engine with browser arguments that keep a hidden page's
// timers at their full rate; they are read here from the host's own source. With them, each
// cycle's expiry call comes at its deadline for three minutes and more; without them (the
// control run, in a browser of its own beside the first) Chromium throttles the hidden page
// and an expiry comes late or not at all, which shows that the first run could fail.
//
// The pages are loaded the host's way: served from an http://127.0.0.1 origin, into a page that
// starts hidden and is shown once laid out; then the window is hidden again (another tab in
// front, and the host's word to the page), and stays so.
import { readFileSync } from 'node:fs';
import { afterAll, beforeAll, expect, it } from 'vitest';
import { launchOverPipe } from '../devtools-pipe.js';
import { serveBuilt } from '../serve-built.js';

const SOURCE = new URL('../../../../host/win32/webview/environment_options.h', import.meta.url);
const HIDDEN_MS = 3 * 60_000; // three one-minute cycles
const ON_TIME_MS = 2000; // a timer on a busy machine; a throttled one is late by up to a minute
const LATE_MS = 10_000;
// A cycle is told a moment after it begins, so its deadline as reckoned here may be that late.
const KEEP_CALL_MS = 50;

/** The arguments the Windows host passes: the string literals of kHiddenPageTimerArguments. */
function programBrowserArguments() {
  const source = readFileSync(SOURCE, 'utf8');
  const declaration = source.match(/kHiddenPageTimerArguments\[\]\s*=\s*((?:\s*L"[^"]*")+)\s*;/);
  if (!declaration) throw new Error(`no kHiddenPageTimerArguments in ${SOURCE.pathname}`);
  const text = [...declaration[1].matchAll(/L"([^"]*)"/g)].map((literal) => literal[1]).join('');
  return text.split(/\s+/).filter(Boolean);
}

/**
 * The host bridge as the page sees it, before the page's own scripts; it tells the test through
 * the binding `zeloTest` of each cycle the countdown begins (the host keeps them), of each
 * expiry (the call to show the window) and of the shell laid out, each at its performance.now().
 */
function standInHost(settings) {
  const tell = (what, detail = {}) => window.zeloTest(JSON.stringify({ what, at: performance.now(), ...detail }));
  let onScreenSince = null; // the page starts hidden
  const watchers = new Set();
  window.__ZELO__ = {
    label: 'main',
    invoke: async (cmd, args) => {
      if (cmd === 'show_window') tell('expiry');
      if (cmd === 'plugin:countdown|keep') tell('cycle', { leftMs: args.leftMs });
      return cmd === 'plugin:store|get' ? (settings[args.key] ?? null) : null;
    },
    listen: async () => () => {},
    dispatch: () => {},
    windowOnScreen(onScreen) {
      onScreenSince = onScreen ? performance.now() : null;
      for (const watcher of [...watchers]) watcher(onScreen);
    },
    watchOnScreen(watcher) {
      watchers.add(watcher);
      return () => watchers.delete(watcher);
    },
    onScreenSince: () => onScreenSince
  };
  // Beside the countdown, a timer of one second that sets itself again, as a ticking clock does.
  // A hidden page's timers wake at most once a second without the arguments, which makes this
  // one run every two seconds; a minute apart once intensive throttling begins, which takes
  // longer than these minutes here (the countdown's single timer per cycle is late by less than
  // a second until then).
  window.zeloProbe = { runs: 0, longestGapMs: 0 };
  let last = performance.now();
  const probe = () => {
    const now = performance.now();
    window.zeloProbe.runs += 1;
    window.zeloProbe.longestGapMs = Math.max(window.zeloProbe.longestGapMs, now - last);
    last = now;
    setTimeout(probe, 1000);
  };
  setTimeout(probe, 1000);
  const laidOut = new MutationObserver(() => {
    const boxed = [...(document.body?.getElementsByTagName('*') ?? [])].some((e) => e.getBoundingClientRect().width > 0);
    if (!boxed) return;
    laidOut.disconnect();
    tell('laid-out');
  });
  laidOut.observe(document, { childList: true, subtree: true, characterData: true, attributes: true });
}

const SETTINGS = { 'timer-opts': [{ time: 1, isDefault: true }] };

/**
 * Chromium with `args`, the main page loaded hidden, shown once laid out, then hidden. What the
 * page told comes in `told`; `waitFor(done)` resolves once `done(told)` holds.
 */
async function hiddenMainPage(args, origin) {
  const chromium = launchOverPipe(args);
  const told = [];
  const waiting = new Set();
  const waitFor = (done) =>
    new Promise((resolve) => {
      const check = () => done(told) && (waiting.delete(check), resolve());
      waiting.add(check);
      check();
    });
  const other = await chromium.send('Target.createTarget', { url: 'about:blank' });
  const { targetId } = await chromium.send('Target.createTarget', { url: 'about:blank', background: true });
  const { sessionId } = await chromium.send('Target.attachToTarget', { targetId, flatten: true });
  chromium.on('Runtime.bindingCalled', (event, from) => {
    if (from !== sessionId || event.name !== 'zeloTest') return;
    told.push(JSON.parse(event.payload));
    for (const check of [...waiting]) check();
  });
  const send = (method, params) => chromium.send(method, params, sessionId);
  const evaluate = async (expression) =>
    (await send('Runtime.evaluate', { expression, awaitPromise: true, returnByValue: true })).result.value;
  const becomes = (state) =>
    evaluate(`new Promise((done) => {
      const check = () => document.visibilityState === '${state}' && done(true);
      document.addEventListener('visibilitychange', check);
      check();
    })`);

  // Scripts for new documents run only once page events are on.
  await send('Page.enable');
  await send('Runtime.enable');
  await send('Runtime.addBinding', { name: 'zeloTest' });
  await send('Page.addScriptToEvaluateOnNewDocument', { source: `(${standInHost})(${JSON.stringify(SETTINGS)})` });
  await send('Page.navigate', { url: `${origin}/` });
  await waitFor((t) => t.some((m) => m.what === 'laid-out'));
  const startedHidden = await evaluate('document.visibilityState');
  await chromium.send('Target.activateTarget', { targetId });
  await becomes('visible');
  await evaluate('window.__ZELO__.windowOnScreen(true)');
  await chromium.send('Target.activateTarget', { targetId: other.targetId });
  await becomes('hidden');
  await evaluate('window.__ZELO__.windowOnScreen(false)');
  const hiddenAt = await evaluate('performance.now()');
  const probeAtHide = await evaluate('({ ...window.zeloProbe })');
  return {
    startedHidden,
    hiddenAt,
    told,
    waitFor,
    close: () => chromium.close(),
    visibility: () => evaluate('document.visibilityState'),
    now: () => evaluate('performance.now()'),
    // The probe's runs and longest gap since the page was hidden, and its mean gap.
    probe: async () => {
      const { runs, longestGapMs, at } = await evaluate('({ ...window.zeloProbe, at: performance.now() })');
      return { longestGapMs, meanGapMs: (at - hiddenAt) / (runs - probeAtHide.runs) };
    }
  };
}

/** Each cycle's deadline and how late its expiry came (undefined: not yet). */
function expiryLateness(told) {
  const expiries = told.filter((m) => m.what === 'expiry').map((m) => m.at);
  return told
    .filter((m) => m.what === 'cycle')
    .map((cycle) => {
      const deadline = cycle.at + cycle.leftMs;
      const expiry = expiries.find((at) => at >= deadline - KEEP_CALL_MS);
      return { deadline, late: expiry === undefined ? undefined : expiry - deadline };
    });
}

let served;
beforeAll(async () => (served = await serveBuilt()));
afterAll(() => served?.stop());

it("with the Windows host's browser arguments a hidden page's countdown expires on time for minutes; without them Chromium throttles it", async () => {
  const args = programBrowserArguments();
  expect(args.length).toBeGreaterThan(0);
  const [kept, bare] = await Promise.all([hiddenMainPage(args, served.origin), hiddenMainPage([], served.origin)]);
  try {
    for (const run of [kept, bare]) expect(run.startedHidden).toBe('hidden');
    await kept.waitFor((told) => told.some((m) => m.what === 'expiry' && m.at - kept.hiddenAt >= HIDDEN_MS));
    expect(await kept.visibility()).toBe('hidden');
    const keptCycles = expiryLateness(kept.told).filter(({ late }) => late !== undefined);
    expect(keptCycles.length).toBeGreaterThanOrEqual(3);
    for (const { late } of keptCycles) {
      expect(late).toBeGreaterThanOrEqual(-KEEP_CALL_MS);
      expect(late).toBeLessThan(ON_TIME_MS);
    }
    const keptProbe = await kept.probe();
    expect(keptProbe.meanGapMs, JSON.stringify(keptProbe)).toBeLessThan(1000 * 1.25);
    expect(keptProbe.longestGapMs, JSON.stringify(keptProbe)).toBeLessThan(1000 + ON_TIME_MS);

    // As long as the first run took, the control run was hidden too, and throttled: its probe
    // woke every two seconds or less often, or a cycle ended late or long after its deadline.
    expect(await bare.visibility()).toBe('hidden');
    const now = await bare.now();
    const bareCycles = expiryLateness(bare.told);
    const lateCycles = bareCycles.filter(({ deadline, late }) => (late ?? now - deadline) > LATE_MS);
    const bareProbe = await bare.probe();
    expect(lateCycles.length > 0 || bareProbe.meanGapMs > 1000 * 1.5, JSON.stringify({ bareCycles, now, bareProbe })).toBe(
      true
    );
  } finally {
    await Promise.all([kept.close(), bare.close()]);
  }
});
