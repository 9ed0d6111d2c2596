import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import * as settings from '../lib/persistent-store.js';

// A fake host bridge whose answers the test settles by hand, to see what waits for what.
function fakeBridge() {
  const calls = [];
  globalThis.__ZELO__ = {
    label: 'main',
    invoke(cmd, args) {
      return new Promise((resolve, reject) => calls.push({ cmd, args, resolve, reject }));
    }
  };
  return calls;
}

const flush = () => new Promise((resolve) => setTimeout(resolve, 0));

const keys = [
  ['color-mode', settings.getColorMode, settings.setColorMode, 'custom'],
  ['custom-background-color', settings.getCustomBackgroundColor, settings.setCustomBackgroundColor, '#121212'],
  ['custom-font-color', settings.getCustomFontColor, settings.setCustomFontColor, '#f9f9f9'],
  ['message', settings.getMessage, settings.setMessage, ''],
  [
    'timer-opts',
    settings.getTimerOptions,
    settings.setTimerOptions,
    [
      { time: 10, isDefault: false },
      { time: 15, isDefault: true }
    ]
  ],
  ['wait-while-busy', settings.getWaitWhileBusy, settings.setWaitWhileBusy, false]
];

let calls;
beforeEach(() => {
  calls = fakeBridge();
});
afterEach(() => {
  delete globalThis.__ZELO__;
});

describe.each(keys)('the key %s', (key, getter, setter, value) => {
  it('setter sends save only after set has answered, and answers with save', async () => {
    const done = setter(value);
    await flush();
    expect(calls.map((c) => [c.cmd, c.args])).toEqual([
      ['plugin:store|set', { path: '.settings.dat', key, value }]
    ]);

    calls[0].resolve(null);
    await flush();
    expect(calls.map((c) => [c.cmd, c.args])).toEqual([
      ['plugin:store|set', { path: '.settings.dat', key, value }],
      ['plugin:store|save', { path: '.settings.dat' }]
    ]);

    calls[1].resolve(null);
    await expect(done).resolves.toBeNull();
  });

  it('getter asks the host afresh and passes its answer through, null included', async () => {
    const first = getter();
    const second = getter();
    expect(calls.map((c) => [c.cmd, c.args])).toEqual([
      ['plugin:store|get', { path: '.settings.dat', key }],
      ['plugin:store|get', { path: '.settings.dat', key }]
    ]);
    calls[0].resolve(null);
    calls[1].resolve(value);
    await expect(first).resolves.toBeNull();
    await expect(second).resolves.toEqual(value);
  });
});

describe('failures', () => {
  it('a failed set rejects with its error and saves nothing', async () => {
    const done = settings.setMessage('hi');
    calls[0].reject('failed to send event `store://change`: the event loop has ended');
    await expect(done).rejects.toBe('failed to send event `store://change`: the event loop has ended');
    await flush();
    expect(calls).toHaveLength(1);
  });

  it('a failed save rejects with its error', async () => {
    const done = settings.setColorMode('dark');
    calls[0].resolve(null);
    await flush();
    calls[1].reject('Permission denied (os error 13)');
    await expect(done).rejects.toBe('Permission denied (os error 13)');
  });

  it('a failed get rejects with its error', async () => {
    const done = settings.getTimerOptions();
    calls[0].reject('failed to resolve app dir');
    await expect(done).rejects.toBe('failed to resolve app dir');
  });
});

it('overlapping setters each save after their own set', async () => {
  const first = settings.setMessage('a');
  const second = settings.setMessage('ab');
  await flush();
  expect(calls.map((c) => c.cmd)).toEqual(['plugin:store|set', 'plugin:store|set']);
  calls[1].resolve(null);
  await flush();
  expect(calls.map((c) => c.cmd)).toEqual(['plugin:store|set', 'plugin:store|set', 'plugin:store|save']);
  calls[0].resolve(null);
  await flush();
  expect(calls.map((c) => c.cmd)).toEqual(['plugin:store|set', 'plugin:store|set', 'plugin:store|save', 'plugin:store|save']);
  calls[2].resolve(null);
  calls[3].resolve(null);
  await expect(Promise.all([first, second])).resolves.toEqual([null, null]);
});

it('the one settings handle is bound to ".settings.dat"', () => {
  expect(settings.settingsStore).toBeInstanceOf(settings.StoreHandle);
  expect(settings.settingsStore.path).toBe('.settings.dat');
});
