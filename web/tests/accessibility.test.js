// What a screen reader and a keyboard-only person get from the pages: accessible names and
// states as the accessibility tree computes them, which keys keep the main page, and where the
// focus goes after an action.
import { cleanup, fireEvent, render, within } from '@testing-library/svelte';
import { flushSync, tick } from 'svelte';
import { get } from 'svelte/store';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { ringColour } from '../lib/focus-ring.js';
import SettingsPage from '../lib/settings/SettingsPage.svelte';
import SettingSwitch from '../lib/settings/SettingSwitch.svelte';
import TimerOptionsEditor from '../lib/settings/TimerOptionsEditor.svelte';
import { colorMode, currentTimerOption, message, timerOptions } from '../lib/runtime-store.js';
import MainPage from '../routes/+page.svelte';
import Timer from '../routes/Timer.svelte';
import { installFakeHost } from './fake-host.js';
import { resetViewState } from './view-state.js';

// jsdom has no canvas; the colour picker reads colours through one, made as its module loads.
// This one reads every colour as black, enough for the picker to open.
vi.hoisted(() => {
  HTMLCanvasElement.prototype.getContext = () => ({ fillStyle: '#000000', fillRect() {} });
});

// Queries by role compute the accessible tree, which is slow in jsdom on a busy machine.
vi.setConfig({ testTimeout: 30_000 });

const saves = vi.hoisted(() => []);
vi.mock('$lib/persistent-store.js', async () => (await import('./settings-view.js')).recordingStore(saves));
vi.mock('$lib/autostart.js', () => ({ autostartInEffect: () => Promise.resolve(false), requestAutostart: vi.fn() }));

let host;
beforeEach(() => {
  resetViewState();
  saves.length = 0;
  host = installFakeHost();
});
afterEach(() => {
  cleanup();
  host.remove();
  document.getElementById('clr-picker')?.classList.remove('clr-open');
});

/** Each button as "name [pressed|expanded]", in document order. */
const buttons = (container) =>
  within(container)
    .queryAllByRole('button')
    .map((b) => {
      const name = b.getAttribute('aria-label') ?? b.getAttribute('title') ?? b.textContent.trim();
      const state = ['aria-pressed', 'aria-expanded'].filter((a) => b.getAttribute(a) === 'true');
      return state.length ? `${name} [${state.map((a) => a.slice(5)).join(' ')}]` : name;
    });

describe('the main page', () => {
  it('puts the focus on the question, names the page by it and every control in words', async () => {
    timerOptions.set([{ time: 1, isDefault: false }, ...get(timerOptions)]);
    currentTimerOption.set(get(timerOptions)[3]);
    const { container } = render(MainPage);
    // A reader passes over a focused heading; it speaks an alert dialog named by the question.
    const question = within(container).getByRole('alertdialog', { name: 'Zelo vay on task?' });
    expect(document.activeElement).toBe(question);
    expect(within(question).getByRole('heading').textContent).toBe('Zelo vay on task?');
    expect(document.title).toBe('Zelo vay on task?');
    message.set('Still on it?');
    flushSync();
    expect(document.title).toBe('Still on it?');
    expect(within(container).getByRole('alertdialog', { name: 'Still on it?' })).toBe(question);

    expect(within(container).getByRole('link', { name: 'Settings' }).getAttribute('href')).toBe('settings');
    await fireEvent.click(within(container).getByRole('button', { name: 'Select Timer (minutes)' }));
    expect(buttons(container)).toEqual([
      'Select Timer (minutes) [expanded]',
      '1 minute', '10 minutes', '15 minutes', '20 minutes [pressed]', '30 minutes', '45 minutes', '60 minutes'
    ]);
  });

  it('gives no control a title that repeats its name as a description', () => {
    const { container } = render(MainPage);
    for (const control of container.querySelectorAll('[role="button"], a[href]')) {
      const label = control.getAttribute('aria-label');
      expect(label === null || !control.hasAttribute('title'), control.outerHTML).toBe(true);
    }
  });

  it('takes the focus back to the question when the window comes forward with nothing focused', () => {
    const { container } = render(MainPage);
    const question = within(container).getByRole('alertdialog');
    question.blur();
    const gear = within(container).getByRole('link', { name: 'Settings' });
    gear.focus();
    window.dispatchEvent(new FocusEvent('focus'));
    expect(document.activeElement).toBe(gear);
    gear.blur();
    window.dispatchEvent(new FocusEvent('focus'));
    expect(document.activeElement).toBe(question);
  });

  describe('keys', () => {
    beforeEach(() => vi.useFakeTimers());
    afterEach(() => vi.useRealTimers());

    const press = (target, key, extra = {}) => {
      target.dispatchEvent(new KeyboardEvent('keydown', { key, bubbles: true, ...extra }));
      vi.advanceTimersByTime(0);
      return host.count('plugin:window|hide');
    };

    it.each([
      ['Tab', 'question', {}, 0],
      ['Tab', 'question', { shiftKey: true }, 0],
      ['Unidentified', 'picker', { shiftKey: true, code: 'Tab' }, 0], // Shift+Tab as WebKitGTK names it
      ['Unidentified', 'question', { code: 'KeyQ' }, 1],
      ['Shift', 'question', {}, 0],
      ['Control', 'gear', {}, 0],
      ['Alt', 'question', {}, 0],
      ['Meta', 'question', {}, 0],
      ['Enter', 'gear', {}, 0],
      ['Enter', 'picker', {}, 0],
      [' ', 'picker', {}, 0],
      ['Enter', 'question', {}, 1],
      [' ', 'question', {}, 1],
      ['a', 'question', {}, 1],
      ['a', 'picker', {}, 1],
      ['Escape', 'gear', {}, 1],
      ['ArrowDown', 'question', {}, 1]
    ])('%j on the %s hides the window %s time(s)', (key, where, extra, hides) => {
      const { container } = render(MainPage);
      const targets = {
        question: within(container).getByRole('alertdialog'),
        gear: within(container).getByRole('link', { name: 'Settings' }),
        picker: within(container).getByRole('button', { name: 'Select Timer (minutes)' })
      };
      expect(press(targets[where], key, extra)).toBe(hides);
    });
  });

  // A reader keeps the name it read of an object: start and stop are two objects, and the focus
  // moves to the one drawn in place of the other.
  it('draws start and stop anew, each named by what it does, the focus carried over', async () => {
    vi.useFakeTimers();
    try {
      currentTimerOption.set({ time: 15, isDefault: true });
      const { container } = render(Timer);
      flushSync();
      const stop = within(container).getByRole('button', { name: 'Stop Timer' });
      stop.focus();
      await fireEvent.keyPress(stop, { key: 'Enter', charCode: 13 });
      const start = within(container).getByRole('button', { name: 'Start Timer' });
      expect(start).not.toBe(stop);
      expect(stop.isConnected).toBe(false);
      expect(document.activeElement).toBe(start);
      start.click(); // by the mouse, with the focus elsewhere: nothing takes it
      start.blur();
      flushSync();
      expect(within(container).getByRole('button', { name: 'Stop Timer' })).not.toBe(start);
      expect(document.activeElement).toBe(document.body);
    } finally {
      vi.useRealTimers();
    }
  });
});

describe('the settings page', () => {
  it('names every control in words and marks the default length and the colour mode', async () => {
    colorMode.set('custom');
    const { container } = render(SettingsPage);
    const page = within(container);
    expect(document.title).toBe('Settings');
    // The page says which page it is as it opens.
    expect(document.activeElement).toBe(page.getByRole('region', { name: 'Settings' }));
    expect(page.getByRole('link', { name: 'Go Back' }).getAttribute('href')).toBe('/');
    expect(page.getByRole('textbox', { name: 'Message:' }).value).toBe('Zelo vay on task?');
    expect(page.getByRole('textbox', { name: 'Background Color:' }).value).toBe('#121212');
    expect(page.getByRole('textbox', { name: 'Font Color:' }).value).toBe('#f9f9f9');
    expect(page.getByRole('checkbox', { name: 'Start Zelo Vay when I log in' })).not.toBeNull();

    await fireEvent.click(page.getByRole('button', { name: 'Color mode: Custom' }));
    expect(buttons(container)).toEqual([
      'Delete 10 minutes', 'Delete 15 minutes', 'Delete 20 minutes', 'Delete 30 minutes', 'Delete 45 minutes',
      'Delete 60 minutes', 'Add timer length',
      '10 minutes', '15 minutes [pressed]', '20 minutes', '30 minutes', '45 minutes', '60 minutes',
      'Color mode: Custom [expanded]', 'Dark Mode', 'Light Mode', 'Custom [pressed]'
    ]);
  });

  describe('the colour-mode menu', () => {
    async function opened() {
      colorMode.set('dark');
      const { container } = render(SettingsPage);
      const selector = within(container).getByRole('button', { name: 'Color mode: Dark Mode' });
      selector.focus();
      await fireEvent.keyPress(selector, { key: 'Enter', charCode: 13 });
      return { container, selector, entry: (name) => within(container).getByRole('button', { name }) };
    }
    const menu = (container) => container.querySelector('.selectorMenu');

    it('closes with Escape on the selector or an entry, and the focus stays on the selector', async () => {
      for (const from of ['selector', 'entry']) {
        const { container, selector, entry } = await opened();
        const target = from === 'selector' ? selector : entry('Light Mode');
        target.focus();
        await fireEvent.keyDown(target, { key: 'Escape' });
        expect(menu(container)).toBeNull();
        expect(document.activeElement).toBe(selector);
        expect(get(colorMode)).toBe('dark');
        cleanup();
      }
    });

    it('closes when the focus leaves it, not when it moves inside', async () => {
      const { container, selector, entry } = await opened();
      await fireEvent.focusOut(selector, { relatedTarget: entry('Custom') });
      expect(menu(container)).not.toBeNull();
      await fireEvent.focusOut(entry('Custom'), { relatedTarget: container.querySelector('.p2 .txtInput') });
      expect(menu(container)).toBeNull();
    });

    it('puts the focus on a selector drawn anew for the mode chosen', async () => {
      const { container, entry, selector } = await opened();
      entry('Light Mode').focus();
      await fireEvent.keyPress(entry('Light Mode'), { key: 'Enter', charCode: 13 });
      await tick();
      expect(get(colorMode)).toBe('light');
      const now = within(container).getByRole('button', { name: 'Color mode: Light Mode' });
      expect(now).not.toBe(selector);
      expect(document.activeElement).toBe(now);
      // A mode changed elsewhere while the selector has the focus: the new one takes it.
      now.focus();
      colorMode.set('custom');
      flushSync();
      expect(document.activeElement).toBe(within(container).getByRole('button', { name: 'Color mode: Custom' }));
    });
  });

  it('opens the colour picker with Enter on a colour field', async () => {
    colorMode.set('custom');
    const { container } = render(SettingsPage);
    const field = within(container).getByRole('textbox', { name: 'Font Color:' });
    field.focus();
    await fireEvent.keyDown(field, { key: 'Enter' });
    expect(document.getElementById('clr-picker').classList.contains('clr-open')).toBe(true);
  });
});

describe('the length list', () => {
  const page = (container) => within(container);

  // A reader speaks a field as it gets the focus, with its description: at each error the field
  // is drawn anew, focused, described by the error, with what was typed in it.
  it('has a named add field, drawn anew and focused at each error, described by it', async () => {
    const { container } = render(TimerOptionsEditor);
    await fireEvent.keyPress(page(container).getByRole('button', { name: 'Add timer length' }), { key: 'Enter', charCode: 13 });
    let field = page(container).getByRole('textbox', { name: 'New timer length in minutes' });
    expect(document.activeElement).toBe(field);
    expect(field.getAttribute('aria-invalid')).toBe('false');
    const alert = page(container).getByRole('alert');
    expect(alert.textContent).toBe('');

    for (const [typed, error] of [
      ['2000', 'Input must be number between 1 and  1440'],
      ['2000', 'Input must be number between 1 and  1440'], // the same error again is spoken again
      ['15', '15 is already an available option']
    ]) {
      await fireEvent.input(field, { target: { value: typed } });
      await fireEvent.keyDown(field, { key: 'Enter' });
      const next = page(container).getByRole('textbox', { name: 'New timer length in minutes' });
      expect(next).not.toBe(field);
      field = next;
      expect(document.activeElement).toBe(field);
      expect(field.value).toBe(typed);
      expect(alert.textContent).toBe(error);
      expect(page(container).getByRole('alert')).toBe(alert); // the same live region, now filled
      expect(field.getAttribute('aria-invalid')).toBe('true');
      expect(document.getElementById(field.getAttribute('aria-describedby'))).toBe(alert);
    }
  });

  it('moves the focus to the add tile after an add and after Escape', async () => {
    const { container } = render(TimerOptionsEditor);
    for (const [text, key] of [['25', 'Enter'], ['', 'Escape']]) {
      await fireEvent.click(page(container).getByRole('button', { name: 'Add timer length' }));
      const field = page(container).getByRole('textbox');
      await fireEvent.input(field, { target: { value: text } });
      await fireEvent.keyDown(field, { key });
      await tick();
      expect(document.activeElement).toBe(page(container).getByRole('button', { name: 'Add timer length' }));
    }
    expect(saves.map(([key]) => key)).toEqual(['timer-opts']);
  });

  // A reader keeps the name it read of each object: a delete removes that length's own button,
  // and the focus goes to another length's, which was never named otherwise.
  it('removes the deleted length\'s own button and focuses the next, then the add tile', async () => {
    timerOptions.set([{ time: 1, isDefault: true }, { time: 20, isDefault: false }, { time: 40, isDefault: false }]);
    const { container } = render(TimerOptionsEditor);
    const named = () => new Map(page(container).getAllByRole('button').map((b) => [b, b.getAttribute('aria-label')]));
    const deleteAndSee = async (name) => {
      const before = named();
      const button = page(container).getByRole('button', { name });
      button.focus();
      await fireEvent.keyPress(button, { key: 'Enter', charCode: 13 });
      await tick();
      await tick();
      expect(button.isConnected).toBe(false);
      for (const [control, label] of named()) if (before.has(control)) expect(label).toBe(before.get(control));
      return document.activeElement.getAttribute('aria-label');
    };
    expect(await deleteAndSee('Delete 20 minutes')).toBe('Delete 40 minutes');
    expect(await deleteAndSee('Delete 40 minutes')).toBe('Add timer length');
    expect(get(timerOptions).map((o) => o.time)).toEqual([1]);
    expect(named().get(page(container).getByRole('button', { name: '1 minute' }))).toBe('1 minute');
  });

  it('keeps the focus on the default length just chosen', async () => {
    const { container } = render(TimerOptionsEditor);
    const group = within(page(container).getByRole('group', { name: 'Set Default Option:' }));
    group.getByRole('button', { name: '30 minutes' }).focus();
    await fireEvent.keyPress(document.activeElement, { key: ' ', charCode: 32 });
    expect(document.activeElement.getAttribute('aria-pressed')).toBe('true');
    expect(document.activeElement.getAttribute('aria-label')).toBe('30 minutes');
  });
});

it('a switch that was disabled while it worked takes the focus back', async () => {
  const { container, rerender } = render(SettingSwitch, { label: 'Start at login', checked: false, onchange: () => {} });
  const box = within(container).getByRole('checkbox', { name: 'Start at login' });
  box.focus();
  await rerender({ label: 'Start at login', checked: true, disabled: true, onchange: () => {} });
  box.blur(); // what the browser does to a focused control that becomes disabled
  await rerender({ label: 'Start at login', checked: true, disabled: false, onchange: () => {} });
  expect(document.activeElement).toBe(box);
});

describe('the focus ring colour', () => {
  it.each([
    ['#f9f9f9', '#080808', '#080808'], // light: the font colour stands out
    ['#121212', '#f9f9f9', '#f9f9f9'], // dark
    ['#ffffff', '#dddddd', '#000000'], // a faint font on white: black instead
    ['#101010', '#303030', '#ffffff'], // a faint font on black: white instead
    ['#767676', '#767676', '#000000'], // no contrast at all
    ['#00000000', '#eeeeee', '#000000'], // a transparent background lies on white
    ['not a colour', '#123456', '#123456'] // nothing to measure against: the font colour
  ])('on %s with font %s is %s', (background, font, ring) => {
    expect(ringColour(background, font)).toBe(ring);
  });
});
