import { cleanup, render } from '@testing-library/svelte';
import { flushSync } from 'svelte';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { followShows, turnToQuestion } from '../lib/question-first.js';
import { currentTimerOption } from '../lib/runtime-store.js';
import MainPage from '../routes/+page.svelte';
import Timer from '../routes/Timer.svelte';
import { installFakeHost, settle } from './fake-host.js';
import { resetViewState } from './view-state.js';

describe('the question first', () => {
  let host;

  beforeEach(() => {
    resetViewState();
    host = installFakeHost();
    history.replaceState(null, '', '/');
  });

  afterEach(() => {
    cleanup();
    host.remove();
    vi.restoreAllMocks();
    vi.useRealTimers();
    history.replaceState(null, '', '/');
  });

  const question = () => document.getElementById('question');

  it('the expiry in a hidden window moves the focus from start/stop to the question, where a key only hides', async () => {
    vi.useFakeTimers();
    const stop = followShows();
    render(MainPage);
    const timer = render(Timer);
    const control = timer.container.querySelector('.timer-ctrl-btn');
    currentTimerOption.set({ time: 1, isDefault: true });
    control.focus();
    host.setOnScreen(false);
    vi.advanceTimersByTime(61_000);
    await settle();
    expect(host.count('show_window')).toBe(1);
    // Nothing is focused while hidden: a reader would speak a focus there before the show.
    expect(document.activeElement).toBe(document.body);

    vi.spyOn(document, 'hasFocus').mockReturnValue(true);
    host.setOnScreen(true);
    await settle();
    stop();
    expect(document.activeElement).toBe(question());
    expect([question().getAttribute('role'), question().tabIndex]).toEqual(['alertdialog', -1]);
    vi.advanceTimersByTime(1_000); // past the quiet second after the window came on screen
    for (const type of ['keydown', 'keypress', 'keyup'])
      document.activeElement.dispatchEvent(new KeyboardEvent(type, { key: 'Enter', bubbles: true }));
    vi.advanceTimersByTime(0);
    flushSync();
    expect(host.count('plugin:window|hide')).toBe(1);
    expect(control.title).toBe('Stop Timer');
  });

  // The document stays visible throughout, as a web view kept visible in a hidden window does:
  // only the window's word counts.
  it('the question takes the focus each time the window comes on screen from hidden, not when brought to the front', async () => {
    host.setOnScreen(true);
    const stop = followShows();
    vi.spyOn(document, 'hasFocus').mockReturnValue(true);
    render(MainPage);
    const gear = document.querySelector('.settings-btn');
    const steps = [
      { onScreen: true, focused: gear },
      { onScreen: false, focused: gear },
      { onScreen: true, focused: question() },
      { onScreen: true, focused: gear }
    ];
    for (const { onScreen, focused } of steps) {
      gear.focus();
      host.setOnScreen(onScreen);
      expect(document.hidden).toBe(false);
      expect(document.activeElement).toBe(focused);
    }
    stop();
  });

  it.each([
    { name: 'hidden, on the settings page', hidden: true, active: false, path: '/settings', turns: true },
    { name: 'behind other windows, on the settings page', hidden: false, active: false, path: '/settings', turns: true },
    { name: 'hidden, on the main page', hidden: true, active: false, path: '/', turns: true },
    { name: 'in use, on the settings page', hidden: false, active: true, path: '/settings', turns: false }
  ])('a window $name: turned to the question $turns', async ({ hidden, active, path, turns }) => {
    history.replaceState(null, '', path);
    if (path === '/') render(MainPage);
    const field = document.body.appendChild(document.createElement('input'));
    field.focus();
    host.setOnScreen(!hidden);
    vi.spyOn(document, 'hasFocus').mockReturnValue(active);
    const navigate = vi.fn(async (to) => {
      field.remove();
      history.replaceState(null, '', to);
      render(MainPage);
    });

    await turnToQuestion(navigate);
    expect(navigate.mock.calls).toEqual(turns && path !== '/' ? [['/']] : []);
    // A hidden window keeps nothing focused until its show gives the question the focus.
    expect(document.activeElement).toBe(turns ? (hidden ? document.body : question()) : field);
    field.remove();
  });

  // Every show from hidden, whatever brought it, turns to the question; the question gets the
  // focus anew once the window has the keyboard focus, so that a reader hears of it even when the
  // window was hidden with the focus on the question.
  it.each([
    { path: '/settings', focusedLater: true },
    { path: '/settings', focusedLater: false },
    { path: '/', focusedLater: true },
    { path: '/', focusedLater: false }
  ])('a show from hidden on $path (window focused later: $focusedLater) focuses the question anew', async ({ path, focusedLater }) => {
    history.replaceState(null, '', path);
    if (path === '/') render(MainPage);
    const navigate = vi.fn(async (to) => {
      history.replaceState(null, '', to);
      render(MainPage);
    });
    const stop = followShows(navigate);
    try {
      if (path === '/') question().focus();
      const focusEvents = [];
      document.addEventListener('focusin', (event) => focusEvents.push(event.target), true);
      const hasFocus = vi.spyOn(document, 'hasFocus').mockReturnValue(!focusedLater);
      host.setOnScreen(false);
      host.setOnScreen(true);
      await settle();
      if (focusedLater) {
        hasFocus.mockReturnValue(true);
        window.dispatchEvent(new FocusEvent('focus'));
      }
      expect(navigate.mock.calls).toEqual(path === '/' ? [] : [['/']]);
      expect(document.activeElement).toBe(question());
      expect(focusEvents.at(-1)).toBe(question());
      // Once: a later focus of the window, with no show, leaves the focus where it is.
      const before = focusEvents.length;
      window.dispatchEvent(new FocusEvent('focus'));
      expect(focusEvents.length).toBe(before);
    } finally {
      stop();
    }
  });
});
