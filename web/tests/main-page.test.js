import { cleanup, render } from '@testing-library/svelte';
import { flushSync } from 'svelte';
import { get } from 'svelte/store';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { currentTimerOption, message, timerOptions } from '../lib/runtime-store.js';
import MainPage from '../routes/+page.svelte';
import { installFakeHost } from './fake-host.js';
import { resetViewState } from './view-state.js';

describe('MainPage', () => {
  let host, view;

  beforeEach(() => {
    vi.useFakeTimers();
    resetViewState();
    host = installFakeHost();
    view = render(MainPage);
  });

  afterEach(() => {
    cleanup();
    host.remove();
    vi.useRealTimers();
  });

  const $ = (selector) => view.container.querySelector(selector);
  const options = () => [...view.container.querySelectorAll('.opt')];
  const marked = () => options().filter((e) => e.classList.contains('selected-opt')).map((e) => e.textContent);
  const hides = () => host.count('plugin:window|hide');
  const key = (k) => {
    window.dispatchEvent(new KeyboardEvent('keydown', { key: k }));
    vi.advanceTimersByTime(0);
  };

  it('shows the settings link, the message as plain text in a drag region, and the stopwatch alone', () => {
    const link = $('a');
    expect(link.getAttribute('href')).toBe('settings');
    expect(link.querySelector('.settings-btn[title="Settings"] i.bi.bi-gear-fill')).not.toBeNull();
    message.set('<b>on task?</b>');
    flushSync();
    expect($('.center').hasAttribute('data-zelo-drag-region')).toBe(true);
    expect($('.center h1').innerHTML).toBe('&lt;b&gt;on task?&lt;/b&gt;');
    expect($('.opts').children).toHaveLength(1);
    const button = $('.opts .timer-btn');
    expect([button.getAttribute('role'), button.getAttribute('tabindex'), button.title]).toEqual(['button', '0', 'Select Timer (minutes)']);
    expect(button.querySelector('i').className).toBe('bi bi-stopwatch-fill');
  });

  it('the stopwatch opens and closes the row; picking marks the record and sets it, also again', () => {
    currentTimerOption.set(get(timerOptions)[1]);
    $('.timer-btn').click();
    flushSync();
    expect(options().map((e) => e.textContent)).toEqual(['10 ', '15 ', '20 ', '30 ', '45 ', '60 ']);
    expect(options().every((e) => e.getAttribute('role') === 'button' && e.getAttribute('tabindex') === '0')).toBe(true);
    expect(marked()).toEqual(['15 ']);

    const picks = vi.fn();
    const stop = currentTimerOption.subscribe(picks);
    options()[3].dispatchEvent(new KeyboardEvent('keypress', { key: 'Enter', bubbles: true }));
    options()[3].click();
    options()[3].dispatchEvent(new KeyboardEvent('keypress', { key: 'Escape', bubbles: true }));
    stop();
    flushSync();
    expect(picks.mock.calls.map(([o]) => o)).toEqual([get(timerOptions)[1], get(timerOptions)[3], get(timerOptions)[3]]);
    expect(picks.mock.calls[2][0]).toBe(get(timerOptions)[3]);
    expect(marked()).toEqual(['30 ']);
    expect(options()).toHaveLength(6);

    $('.timer-btn').dispatchEvent(new KeyboardEvent('keypress', { key: ' ', bubbles: true }));
    flushSync();
    expect(options()).toHaveLength(0);
  });

  it('marks the current option by identity, not by equal length, and follows a new list', () => {
    currentTimerOption.set({ time: 15, isDefault: true });
    $('.timer-btn').click();
    flushSync();
    expect(marked()).toEqual([]);

    const list = [{ time: 1, isDefault: false }, { time: 15, isDefault: true }];
    timerOptions.set(list);
    currentTimerOption.set(list[1]);
    flushSync();
    expect(options().map((e) => e.textContent)).toEqual(['1 ', '15 ']);
    expect(marked()).toEqual(['15 ']);
  });

  describe('with 30 lengths, more than the row has room for', () => {
    const many = Array.from({ length: 30 }, (_, i) => ({ time: i + 1, isDefault: i === 0 }));
    function openRow() {
      timerOptions.set(many);
      $('.timer-btn').click();
      flushSync();
      return $('.choices');
    }
    /** @returns {boolean} whether the page left the turn to the engine */
    const turn = (row, init) => row.dispatchEvent(new WheelEvent('wheel', { bubbles: true, cancelable: true, ...init }));

    it('a turn of the mouse wheel scrolls the row sideways, but only while it is wider than its place', () => {
      const row = openRow();
      Object.defineProperty(row, 'clientWidth', { value: 420 });
      Object.defineProperty(row, 'scrollWidth', { configurable: true, value: 420 });
      expect(turn(row, { deltaY: 100 })).toBe(true);
      expect(row.scrollLeft).toBe(0);

      Object.defineProperty(row, 'scrollWidth', { value: 900 });
      expect(turn(row, { deltaY: 100 })).toBe(false);
      expect(turn(row, { deltaY: 3, deltaMode: WheelEvent.DOM_DELTA_LINE })).toBe(false);
      expect(row.scrollLeft).toBe(148);
      // A sideways turn (a touchpad's) scrolls the row by itself.
      expect(turn(row, { deltaX: 40 })).toBe(true);
    });

    it('every length is a control of its own, the last picked by keyboard as the first', () => {
      openRow();
      expect(options().map((e) => e.getAttribute('tabindex'))).toEqual(many.map(() => '0'));
      options().at(-1).dispatchEvent(new KeyboardEvent('keypress', { key: 'Enter', bubbles: true }));
      expect(get(currentTimerOption)).toBe(many[29]);
    });
  });

  it('a key-down hides the window while the page is shown, and only then', () => {
    for (const k of ['Escape', 'a', 'Enter', 'F5']) key(k);
    expect(hides()).toBe(4);
    cleanup();
    key('a');
    expect(hides()).toBe(4);
  });

  it('Space on the focused gear follows its link, as Enter does, and keeps the window', () => {
    const link = $('a.settings-btn');
    let followed = 0;
    link.addEventListener('click', (event) => {
      event.preventDefault();
      followed++;
    });
    link.focus();
    const space = new KeyboardEvent('keydown', { key: ' ', bubbles: true, cancelable: true });
    link.dispatchEvent(space);
    vi.advanceTimersByTime(0);
    expect([followed, space.defaultPrevented, hides()]).toEqual([1, true, 0]);
  });

  it('ignores keys pressed in the first second after the window came on screen', () => {
    let since = null;
    window.__ZELO__.onScreenSince = () => since;
    key('a');
    expect(hides()).toBe(0);
    since = performance.now();
    vi.advanceTimersByTime(990);
    key('a');
    expect(hides()).toBe(0);
    vi.advanceTimersByTime(10);
    key('a');
    expect(hides()).toBe(1);
  });
});
