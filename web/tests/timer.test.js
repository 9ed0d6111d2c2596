import { cleanup, render } from '@testing-library/svelte';
import { flushSync } from 'svelte';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { formatRemaining } from '../lib/countdown.js';
import { currentTimerOption } from '../lib/runtime-store.js';
import Timer from '../routes/Timer.svelte';
import { installFakeHost } from './fake-host.js';
import { resetViewState } from './view-state.js';

describe('formatRemaining', () => {
  it.each([
    [900, '15:00'],
    [899, '14:59'],
    [59, '00:59'],
    [0, '00:00'],
    [3600, '1:00:00'],
    [3599, '59:59'],
    [3909, '1:05:09'],
    [1440 * 60, '24:00:00']
  ])('%i seconds read %s', (seconds, text) => {
    expect(formatRemaining(seconds)).toBe(text);
  });
});

describe('Timer', () => {
  let host, view;

  beforeEach(() => {
    vi.useFakeTimers();
    resetViewState();
    host = installFakeHost();
    view = render(Timer);
  });

  afterEach(() => {
    cleanup();
    host.remove();
    vi.useRealTimers();
  });

  const text = () => view.container.querySelector('.time').textContent;
  const control = () => view.container.querySelector('.timer-ctrl-btn');
  const icon = () => control().querySelector('i').className;
  function seconds(n) {
    vi.advanceTimersByTime(n * 1000);
    flushSync();
  }

  it('waits with an empty text and the stop control until an option is set', () => {
    expect(text()).toBe('');
    expect(control().getAttribute('title')).toBe('Stop Timer');
    expect(icon()).toBe('bi bi-stop-fill');
    control().click();
    seconds(5);
    expect(text()).toBe('');
    expect(vi.getTimerCount()).toBe(0);
  });

  it('shows every second of a 15-minute cycle once and calls show_window on 00:00', () => {
    currentTimerOption.set({ time: 15, isDefault: true });
    flushSync();
    expect(text()).toBe('');
    const shown = [];
    for (let tick = 1; tick <= 902; tick++) {
      seconds(1);
      shown.push(text());
      if (tick === 900) expect(host.count('show_window')).toBe(0);
    }
    expect([shown[0], shown[1], shown[899], shown[900], shown[901]]).toEqual(['15:00', '14:59', '00:01', '00:00', '15:00']);
    expect(new Set(shown.slice(0, 901)).size).toBe(901);
    expect(host.count('show_window')).toBe(1);
    expect(vi.getTimerCount()).toBe(1);
  });

  it('starts the next cycle with the length current at expiry', () => {
    const one = { time: 1, isDefault: true };
    currentTimerOption.set(one);
    seconds(60);
    expect(text()).toBe('00:01');
    // A list edit in place does not restart the count, but the next cycle reads the new length.
    one.time = 2;
    seconds(1);
    expect(host.count('show_window')).toBe(1);
    seconds(1);
    expect(text()).toBe('02:00');
  });

  it('a stop at 07:31 resets to the full length; a start counts a full cycle again', () => {
    currentTimerOption.set({ time: 15, isDefault: true });
    seconds(450);
    expect(text()).toBe('07:31');
    control().dispatchEvent(new KeyboardEvent('keypress', { key: 'Enter', bubbles: true }));
    flushSync();
    expect([text(), icon(), control().getAttribute('title')]).toEqual(['15:00', 'bi bi-play-fill', 'Start Timer']);
    seconds(10);
    expect(text()).toBe('15:00');
    expect(vi.getTimerCount()).toBe(0);

    control().click();
    flushSync();
    expect([icon(), control().getAttribute('title')]).toEqual(['bi bi-stop-fill', 'Stop Timer']);
    seconds(1);
    expect(text()).toBe('15:00');
    seconds(1);
    expect(text()).toBe('14:59');
    seconds(899);
    expect(host.count('show_window')).toBe(1);
  });

  it('setting an option, even the current one or while stopped, restarts the cycle', () => {
    const fifteen = { time: 15, isDefault: true };
    currentTimerOption.set(fifteen);
    seconds(100);
    currentTimerOption.set(fifteen);
    seconds(1);
    expect(text()).toBe('15:00');

    currentTimerOption.set({ time: 30, isDefault: false });
    seconds(0.5);
    expect(text()).toBe('15:00'); // the old text stays until the next tick
    seconds(0.5);
    expect(text()).toBe('30:00');

    control().click();
    currentTimerOption.set(fifteen);
    flushSync();
    expect(icon()).toBe('bi bi-stop-fill');
    seconds(2);
    expect(text()).toBe('14:59');
    expect(vi.getTimerCount()).toBe(1);
  });

  it('writes nothing while the window is off screen and catches up at once when on screen', async () => {
    currentTimerOption.set({ time: 1, isDefault: true });
    seconds(1);
    expect(text()).toBe('01:00');
    const writes = vi.fn();
    new MutationObserver(writes).observe(view.container.querySelector('.time'), {
      characterData: true,
      childList: true,
      subtree: true
    });

    host.setOnScreen(false);
    expect(vi.getTimerCount()).toBe(1);
    seconds(70);
    await Promise.resolve();
    expect(writes).not.toHaveBeenCalled();
    expect(text()).toBe('01:00');
    expect(host.count('show_window')).toBe(1);

    host.setOnScreen(true);
    flushSync();
    expect(text()).toBe('00:51');
    seconds(1);
    expect(text()).toBe('00:50');
  });

  it('tells the host each cycle as it begins and stops', () => {
    currentTimerOption.set({ time: 15, isDefault: true });
    control().click();
    const kept = host.invoke.mock.calls.filter(([cmd]) => cmd === 'plugin:countdown|keep').map(([, args]) => args);
    expect(kept).toEqual([
      { leftMs: 901000, minutes: 15 },
      { leftMs: null, minutes: 15 }
    ]);
  });
});
