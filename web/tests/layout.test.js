import { cleanup, render } from '@testing-library/svelte';
import { readFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { createRawSnippet, flushSync } from 'svelte';
import { get } from 'svelte/store';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { setMessage } from '../lib/persistent-store.js';
import * as viewState from '../lib/runtime-store.js';
import Layout from '../routes/+layout.svelte';
import { fakeColorSchemeQuery, installFakeHost, settle } from './fake-host.js';
import { resetViewState } from './view-state.js';

const page = createRawSnippet(() => ({ render: () => '<p class="routed">page</p>' }));
const root = document.documentElement;
const theme = () => [
  root.getAttribute('color-mode'),
  root.style.getPropertyValue('--backgroundColor'),
  root.style.getPropertyValue('--fontColor')
];
const state = () => Object.fromEntries(Object.entries(viewState).map(([name, store]) => [name, get(store)]));
const KEYS = ['message', 'timer-opts', 'color-mode', 'custom-background-color', 'custom-font-color'];

describe('Layout', () => {
  let host, query, view;

  beforeEach(() => {
    resetViewState();
    root.removeAttribute('color-mode');
    root.removeAttribute('style');
    host = installFakeHost();
  });

  afterEach(() => {
    cleanup();
    host.remove();
    delete globalThis.__ZELO_EARLY__;
    delete globalThis.__ZELO_EARLY_LISTENERS__;
  });

  // The bootstrap page's script that reads and listens while the modules load.
  const earlyScript = () =>
    readFileSync(join(dirname(fileURLToPath(import.meta.url)), '../app.html'), 'utf8').match(
      /<script>([^<]*__ZELO_EARLY__[^<]*)<\/script>/
    )[1];

  function start(prefersDark = true) {
    query = fakeColorSchemeQuery(prefersDark);
    view = render(Layout, { children: page });
    flushSync();
  }

  it('holds the close button, the routed page and the Timer; the cross hides the window', async () => {
    start();
    const outer = view.container.querySelector('.outer-page');
    expect([...outer.children].map((e) => e.className)).toEqual(['close-btn', 'inner-page', expect.stringMatching(/^timer\b/)]);
    const close = outer.querySelector('.close-btn');
    expect([close.getAttribute('role'), close.getAttribute('tabindex'), close.title]).toEqual(['button', '0', 'Close Window']);
    const path = close.querySelector('svg[viewBox="0 0 16 16"][fill="currentColor"] path');
    expect(path.getAttribute('stroke')).toBe('var(--fontColor)');
    expect(path.getAttribute('d')).toMatch(/^M2\.146 2\.854a\.5\.5 0 1 1 \.708-\.708L8 7\.293.*2\.146 2\.854Z$/);
    expect(outer.querySelector('.inner-page .routed')).not.toBeNull();

    close.click();
    close.dispatchEvent(new KeyboardEvent('keypress', { key: 'Escape', bubbles: true }));
    close.dispatchEvent(new KeyboardEvent('keypress', { key: ' ', bubbles: true }));
    expect(host.invoke.mock.calls.filter(([cmd]) => cmd === 'plugin:window|hide')).toEqual([
      ['plugin:window|hide', { label: 'main' }],
      ['plugin:window|hide', { label: 'main' }]
    ]);
  });

  it('lets a page that waits for its first look be laid out once it is in the document, answered or not', () => {
    root.style.display = 'none';
    start();
    expect(KEYS.map(host.waiting)).toEqual([1, 1, 1, 1, 1]);
    expect(root.style.display).toBe('');
  });

  it('asks for every key at once and applies nothing before the answers', () => {
    start();
    expect(KEYS.map(host.waiting)).toEqual([1, 1, 1, 1, 1]);
    expect(theme()).toEqual([null, '', '']);
    expect(state().currentTimerOption).toBeUndefined();
  });

  it('takes the answers to the reads the bootstrap page sent while the modules loaded', async () => {
    new Function(earlyScript())();
    expect([...KEYS, 'wait-while-busy'].map(host.waiting)).toEqual([1, 1, 1, 1, 1, 1]);
    const earlyCalls = host.invoke.mock.calls.length;
    start(false);
    // The start reads nothing the bootstrap page has not asked for already: a settings key the
    // page reads at start is in the bootstrap page's list too.
    const reads = ['plugin:store|get', 'plugin:countdown|resume'];
    expect(host.invoke.mock.calls.slice(earlyCalls).filter(([cmd]) => reads.includes(cmd))).toEqual([]);
    // Each is asked for once, by the bootstrap page, and its answer is taken.
    expect([...KEYS, 'wait-while-busy'].map(host.waiting)).toEqual([1, 1, 1, 1, 1, 1]);
    expect(host.count('plugin:countdown|resume')).toBe(1);
    await host.answer('message', 'Still on it?');
    await host.answer('timer-opts', [{ time: 5, isDefault: true }]);
    await host.answer('color-mode', 'dark');
    await host.answer('wait-while-busy', false);
    expect(state()).toMatchObject({ message: 'Still on it?', colorMode: 'dark', waitWhileBusy: false });
    expect(state().currentTimerOption).toEqual({ time: 5, isDefault: true });
    // A later read asks the host again.
    query.switchTo(true);
    expect(host.waiting('color-mode')).toBe(1);
  });

  // Another program changes the file after the bootstrap page's reads were answered and before
  // the page listens itself: the bootstrap page heard it, and the page takes it after the answers.
  it('takes a change of the file made while the modules loaded, after the stale answers', async () => {
    new Function(earlyScript())();
    await host.answer('message', 'Original');
    await host.emit('store://change', { path: '.settings.dat', key: 'message', value: 'From the file' });
    start(false);
    // The hand-over waits for the listener, then a task of its own.
    for (let task = 0; task < 2; task++) await new Promise((resolve) => setTimeout(resolve));
    await settle();
    expect(get(viewState.message)).toBe('From the file');
  });

  it.each([
    ['in request order', KEYS],
    ['in reverse order', [...KEYS].reverse()],
    ['colours before the mode', ['custom-font-color', 'custom-background-color', 'timer-opts', 'color-mode', 'message']]
  ])('applies stored values %s', async (_, order) => {
    start(false);
    const stored = {
      message: 'Still on it?',
      'timer-opts': [
        { time: 5, isDefault: false },
        { time: 30, isDefault: true },
        { time: 40, isDefault: true }
      ],
      'color-mode': 'custom',
      'custom-background-color': '#334455',
      'custom-font-color': 'rgb(1, 2, 3)'
    };
    for (const key of order) await host.answer(key, stored[key]);
    const now = state();
    expect(now).toMatchObject({ message: 'Still on it?', colorMode: 'custom', customBackgroundColor: '#334455' });
    expect(now.timerOptions).toEqual(stored['timer-opts']);
    expect(now.currentTimerOption).toBe(now.timerOptions[1]);
    expect(theme()).toEqual([null, '#334455', 'rgb(1, 2, 3)']);
  });

  it('keeps the defaults for absent keys and takes the colour mode from the system', async () => {
    start(false);
    for (const key of KEYS) await host.answer(key, null);
    const now = state();
    expect(now.message).toBe('Zelo vay on task?');
    expect(now.currentTimerOption).toBe(now.timerOptions[1]);
    expect(now.currentTimerOption.time).toBe(15);
    expect(theme()).toEqual(['light', '#f9f9f9', '#080808']);
  });

  it('a stored list without a default runs 15 minutes on a record outside the list', async () => {
    start();
    await host.answer('timer-opts', [{ time: 15, isDefault: false }, { time: 20, isDefault: false }]);
    const now = state();
    expect(now.currentTimerOption).toEqual({ time: 15, isDefault: true });
    expect(now.timerOptions).not.toContain(now.currentTimerOption);
  });

  const DEFAULT_LIST = [10, 15, 20, 30, 45, 60].map((time) => ({ time, isDefault: time === 15 }));
  const QUESTION = 'Zelo vay on task?';
  const lengths = (...times) => times.map((time) => ({ time, isDefault: false }));

  // Hand-edited files: each value of the wrong shape reads as absent, the others as stored.
  it.each([
    ['a message that is not text', { message: 42 }, { message: QUESTION }],
    ['a message that is a list', { message: ['Still on it?'] }, { message: QUESTION }],
    ['an empty message', { message: '' }, { message: '' }],
    ['a message of 1500 letters', { message: 'x'.repeat(1500) }, { message: 'x'.repeat(1000) }],
    ['a cut through a pair of surrogates', { message: 'x'.repeat(999) + '😀!' }, { message: 'x'.repeat(999) + '😀' }],
    ['lengths that are not a list', { 'timer-opts': { time: 1, isDefault: true } }, { timerOptions: DEFAULT_LIST, time: 15 }],
    ['lengths as text', { 'timer-opts': '10,15' }, { timerOptions: DEFAULT_LIST, time: 15 }],
    ['an empty list', { 'timer-opts': [] }, { timerOptions: DEFAULT_LIST, time: 15 }],
    [
      'a list of no whole length from 1 to 1440',
      { 'timer-opts': [0, -5, 1441, 2.5, '15', null, [20]].map((time) => ({ time, isDefault: true })) },
      { timerOptions: DEFAULT_LIST, time: 15 }
    ],
    ['records that are not objects', { 'timer-opts': [null, 20, 'x', [20, true]] }, { timerOptions: DEFAULT_LIST, time: 15 }],
    [
      'some good and some bad records',
      { 'timer-opts': [{ time: 0, isDefault: true }, { time: 20 }, { time: 'x' }, { time: 1440, isDefault: true }, 7] },
      { timerOptions: [{ time: 20, isDefault: false }, { time: 1440, isDefault: true }], time: 1440 }
    ],
    [
      'a default that is not exactly true',
      { 'timer-opts': [{ time: 20, isDefault: 1 }, { time: 30, isDefault: 'true' }, { time: 45, isDefault: false }] },
      { timerOptions: lengths(20, 30, 45), time: 15 }
    ],
    ['an unknown colour mode', { 'color-mode': 'blue' }, { colorMode: 'light' }],
    ['a colour mode that is not text', { 'color-mode': ['dark'] }, { colorMode: 'light' }],
    [
      'colours the page may have saved: half typed and emptied',
      { 'color-mode': 'custom', 'custom-background-color': '#12', 'custom-font-color': '' },
      { colorMode: 'custom', customBackgroundColor: '#12', customFontColor: '' }
    ],
    [
      'colours that are not text',
      { 'color-mode': 'custom', 'custom-background-color': 0x334455, 'custom-font-color': ['#f9f9f9'] },
      { colorMode: 'custom', customBackgroundColor: '#121212', customFontColor: '#f9f9f9' }
    ],
    [
      'colours by name and function',
      { 'color-mode': 'custom', 'custom-background-color': 'rebeccapurple', 'custom-font-color': 'rgb(1, 2, 3)' },
      { colorMode: 'custom', customBackgroundColor: 'rebeccapurple', customFontColor: 'rgb(1, 2, 3)' }
    ]
  ])('takes %s', async (_, stored, { time, ...expected }) => {
    start(false);
    for (const key of KEYS) await host.answer(key, stored[key] ?? null);
    const now = state();
    expect(now).toMatchObject(expected);
    if (time !== undefined) {
      expect(now.currentTimerOption.time).toBe(time);
      // The countdown runs on a record of the list whenever the list has a default.
      if (now.timerOptions.some((option) => option.isDefault)) expect(now.timerOptions).toContain(now.currentTimerOption);
    }
    if (expected.colorMode === 'custom') {
      expect(theme().slice(1)).toEqual([now.customBackgroundColor, now.customFontColor]);
    }
  });

  it('follows the system preference while the stored mode is of the wrong shape', async () => {
    start(true);
    await host.answer('color-mode', 'sepia');
    expect(theme()[0]).toBe('dark');
    query.switchTo(false);
    await host.answer('color-mode', 'sepia');
    expect(theme()).toEqual(['light', '#f9f9f9', '#080808']);
  });

  it('asks for no save while taking values of the wrong shape', async () => {
    start();
    const bad = { message: 1, 'timer-opts': {}, 'color-mode': 'x', 'custom-background-color': 'x', 'custom-font-color': 2 };
    for (const key of KEYS) await host.answer(key, bad[key]);
    expect(host.commands().filter((cmd) => cmd.startsWith('plugin:store|') && cmd !== 'plugin:store|get')).toEqual([]);
  });

  it.each([
    ['the record of that length in the list', 30, true],
    ['a record of that length outside the list', 7, false]
  ])('goes on with a cycle the host kept from the page before, on %s', async (_, minutes, inList) => {
    host.remove();
    host = installFakeHost({ 'plugin:countdown|resume': { leftMs: 20400, minutes } });
    start();
    await settle();
    await host.answer('timer-opts', null);
    const now = state();
    expect(now.currentTimerOption.time).toBe(minutes);
    expect(now.timerOptions.includes(now.currentTimerOption)).toBe(inList);
    flushSync();
    expect(view.container.querySelector('.time').textContent).toBe('00:21');
  });

  it('stays waiting when the timer options cannot be read, and dark when the mode cannot', async () => {
    start(false);
    await host.fail('timer-opts');
    await host.fail('color-mode');
    expect(state().currentTimerOption).toBeUndefined();
    expect(theme()).toEqual([null, '', '']);
  });

  it.each([
    [false, false],
    [true, true],
    [null, true],
    ['no', true],
    [0, true]
  ])('takes a stored wait-while-busy %j as %j', async (stored, expected) => {
    start();
    await host.answer('wait-while-busy', stored);
    expect(state().waitWhileBusy).toBe(expected);
  });

  it('custom mode before its colours shows the dark-like defaults, then the stored colours', async () => {
    start();
    await host.answer('color-mode', 'custom');
    expect(theme()).toEqual([null, '#121212', '#f9f9f9']);
    await host.answer('custom-font-color', '#00ff00');
    expect(theme()).toEqual([null, '#121212', '#00ff00']);
  });

  it('follows the system preference while no mode is stored, and stops once one is', async () => {
    start(true);
    await host.answer('color-mode', null);
    expect(theme()[0]).toBe('dark');

    query.switchTo(false);
    await host.answer('color-mode', null);
    expect(theme()).toEqual(['light', '#f9f9f9', '#080808']);
    query.switchTo(true);
    await host.answer('color-mode', null);
    expect(theme()[0]).toBe('dark');

    // The settings page stores a mode (here light) and sets it.
    viewState.colorMode.set('light');
    query.switchTo(true);
    await host.answer('color-mode', 'light');
    query.switchTo(false);
    await host.answer('color-mode', 'light');
    expect(theme()[0]).toBe('light');
    query.switchTo(true);
    await host.answer('color-mode', 'light');
    expect(theme()[0]).toBe('light');
    await settle();
    expect(host.waiting('color-mode')).toBe(0);
  });

  // The store announces what reaches it from the settings file after start-up (another program
  // changed the file, or it could be read only late), and the page takes each value as it would
  // have at start-up.
  it('takes values that reach the store after start-up as at start-up', async () => {
    start(true);
    for (const key of [...KEYS, 'wait-while-busy']) await host.answer(key, null);
    const before = state();
    const arrive = (key, value, path = '.settings.dat') => host.emit('store://change', { path, key, value });

    await arrive('message', 'From the file');
    await arrive('timer-opts', [{ time: 5, isDefault: true }]);
    await arrive('color-mode', 'light');
    await arrive('custom-font-color', '#00ff00');
    await arrive('wait-while-busy', false);
    await arrive('message', 'Another store', 'other.dat');
    expect(state()).toEqual({
      ...before,
      message: 'From the file',
      timerOptions: [{ time: 5, isDefault: true }],
      colorMode: 'light',
      customFontColor: '#00ff00',
      waitWhileBusy: false
    });

    // A value of the wrong shape, or one the file no longer has, gives the default; without a
    // colour mode the system's preference (dark here) is followed.
    await arrive('message', null);
    await arrive('timer-opts', [{ time: 1e308, isDefault: true }]);
    await arrive('color-mode', 'sepia');
    await arrive('custom-font-color', 42);
    await arrive('wait-while-busy', null);
    expect(state()).toEqual(before);
  });

  // The store sends the echo of a set before it answers the set: while the set is unanswered, a
  // change of that key is the page's own; after it, a change is someone else's and is taken.
  it("leaves out changes of a key while the page's own set of it is unanswered", async () => {
    start(true);
    for (const key of [...KEYS, 'wait-while-busy']) await host.answer(key, null);
    const arrive = (key, value) => host.emit('store://change', { path: '.settings.dat', key, value });
    let answerSet;
    host.invoke.mockImplementationOnce(() => new Promise((resolve) => (answerSet = resolve)));

    viewState.message.set('Typed');
    const saved = setMessage('Typed');
    await arrive('message', 'Typed');
    await arrive('message', 'From the file');
    await arrive('custom-font-color', '#00ff00');
    expect([get(viewState.message), get(viewState.customFontColor)]).toEqual(['Typed', '#00ff00']);

    answerSet(null);
    await saved;
    await arrive('message', 'Synced');
    expect(get(viewState.message)).toBe('Synced');
  });
});
