import { cleanup, fireEvent, render } from '@testing-library/svelte';
import { tick } from 'svelte';
import { get } from 'svelte/store';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import TimerOptionsEditor from '../lib/settings/TimerOptionsEditor.svelte';
import { currentTimerOption, timerOptions } from '../lib/runtime-store.js';
import { resetViewState } from './view-state.js';

const saves = vi.hoisted(() => []);
vi.mock('$lib/persistent-store.js', async () => (await import('./settings-view.js')).recordingStore(saves));

const RANGE_ERROR = 'Input must be number between 1 and  1440';

const shown = (container) => [...container.querySelectorAll('.opt-btn .opt')].map((el) => el.textContent.trim());
const list = () => get(timerOptions).map((o) => `${o.time}${o.isDefault ? '*' : ''}`).join(' ');
const addTile = (container) => container.querySelector('[title="Add Option"]');
const errorText = (container) => container.querySelector('.opts p')?.textContent || null;

async function openAddField(container) {
  await fireEvent.click(addTile(container));
  return container.querySelector('.txtInput');
}

async function typeAndEnter(container, text) {
  const field = container.querySelector('.txtInput') ?? (await openAddField(container));
  await fireEvent.input(field, { target: { value: text } });
  await fireEvent.keyDown(field, { key: 'Enter' });
}

beforeEach(() => {
  resetViewState();
  saves.length = 0;
});
afterEach(cleanup);

describe('addOption', () => {
  it.each([
    ['25', '10 15* 20 25 30 45 60'],
    ['1', '1 10 15* 20 30 45 60'],
    ['1440', '10 15* 20 30 45 60 1440'],
    ['007', '7 10 15* 20 30 45 60']
  ])('adds %s in order, not as the default, saves once and closes the field', async (text, after) => {
    const { container } = render(TimerOptionsEditor);
    const before = get(timerOptions);
    await typeAndEnter(container, text);
    expect(list()).toBe(after);
    expect(get(timerOptions)).toBe(before); // changed in place
    expect(saves).toEqual([['timer-opts', get(timerOptions)]]);
    expect(container.querySelector('.txtInput')).toBeNull();
    expect(addTile(container).textContent.trim()).toBe('Add');
    expect(errorText(container)).toBeNull();
    expect(shown(container).slice(0, -1).join(' ')).toBe(after.replace('*', ''));
  });

  it.each([
    ['0', RANGE_ERROR],
    ['1441', RANGE_ERROR],
    ['', RANGE_ERROR],
    ['-5', RANGE_ERROR],
    ['+5', RANGE_ERROR],
    [' 5', RANGE_ERROR],
    ['5 ', RANGE_ERROR],
    ['5.5', RANGE_ERROR],
    ['abc', RANGE_ERROR],
    ['99999999999999999999', RANGE_ERROR],
    ['15', '15 is already an available option'],
    ['015', '15 is already an available option']
  ])('refuses %j with its message and keeps the field open with its text', async (text, error) => {
    const { container } = render(TimerOptionsEditor);
    await typeAndEnter(container, text);
    expect(errorText(container)).toBe(error);
    expect(list()).toBe('10 15* 20 30 45 60');
    expect(saves).toEqual([]);
    expect(container.querySelector('.txtInput').value).toBe(text);
    expect(document.activeElement).toBe(container.querySelector('.txtInput'));
  });

  it('keeps the message until the next attempt, which clears it on success', async () => {
    const { container } = render(TimerOptionsEditor);
    await typeAndEnter(container, '0');
    expect(errorText(container)).toBe(RANGE_ERROR);
    await typeAndEnter(container, '15');
    expect(errorText(container)).toBe('15 is already an available option');
    await typeAndEnter(container, '16');
    expect(errorText(container)).toBeNull();
    expect(list()).toBe('10 15* 16 20 30 45 60');
  });

  it('inserts after the last shorter option in a list out of order', async () => {
    timerOptions.set([{ time: 30, isDefault: true }, { time: 10, isDefault: false }]);
    const { container } = render(TimerOptionsEditor);
    await typeAndEnter(container, '20');
    expect(list()).toBe('30* 10 20');
  });
});

describe('the add field', () => {
  it('opens focused on a click or an activating key, not on Escape', async () => {
    const { container } = render(TimerOptionsEditor);
    await fireEvent.keyPress(addTile(container), { key: 'Escape' });
    expect(container.querySelector('.txtInput')).toBeNull();
    await fireEvent.keyPress(addTile(container), { key: 'Enter', charCode: 13 });
    expect(document.activeElement).toBe(container.querySelector('.txtInput'));
    expect(addTile(container)).toBeNull();
  });

  it('cancels Enter, so that no key press follows', async () => {
    const { container } = render(TimerOptionsEditor);
    const field = await openAddField(container);
    await fireEvent.input(field, { target: { value: '25' } });
    expect(await fireEvent.keyDown(field, { key: 'Enter' })).toBe(false);
  });

  it('closes on blur with the message cleared, and shows the earlier text when opened again', async () => {
    const { container } = render(TimerOptionsEditor);
    await typeAndEnter(container, 'x7');
    await fireEvent.input(container.querySelector('.txtInput'), { target: { value: '7' } });
    await fireEvent.blur(container.querySelector('.txtInput'));
    expect(container.querySelector('.txtInput')).toBeNull();
    expect(errorText(container)).toBeNull();
    const field = await openAddField(container);
    expect(field.value).toBe('7');
    expect(errorText(container)).toBeNull();
    expect(saves).toEqual([]);
  });
});

describe('deleteOption', () => {
  it.each([
    ['the default in the middle moves it to the first', [10, 15, 20], 15, 1, '10* 20'],
    ['the default in first place moves it to the second', [10, 15], 10, 0, '15*'],
    ['another option leaves the default', [10, 15, 20], 15, 2, '10 15*']
  ])('deleting %s', async (_, times, defaultTime, position, after) => {
    timerOptions.set(times.map((time) => ({ time, isDefault: time === defaultTime })));
    const { container } = render(TimerOptionsEditor);
    await fireEvent.click(container.querySelectorAll('.delete-btn')[position]);
    expect(list()).toBe(after);
    expect(saves).toEqual([['timer-opts', get(timerOptions)]]);
    expect(container.querySelectorAll('.default-opt.selected-default-opt')).toHaveLength(1);
  });

  it('shows no delete button for a one-option list', async () => {
    timerOptions.set([{ time: 10, isDefault: false }, { time: 15, isDefault: true }]);
    const { container } = render(TimerOptionsEditor);
    expect(container.querySelectorAll('.delete-btn')).toHaveLength(2);
    await fireEvent.keyPress(container.querySelector('.delete-btn'), { key: ' ', charCode: 32 });
    expect(list()).toBe('15*');
    expect(container.querySelectorAll('.delete-btn')).toHaveLength(0);
    expect(shown(container)).toEqual(['15', 'Add']);
  });

  it('keeps the records that stay, and never touches the current option', async () => {
    const { container } = render(TimerOptionsEditor);
    const [ten, fifteen] = get(timerOptions);
    currentTimerOption.set(fifteen);
    await fireEvent.click(container.querySelectorAll('.delete-btn')[1]);
    expect(get(timerOptions)[0]).toBe(ten);
    expect(get(currentTimerOption)).toBe(fifteen);
  });
});

describe('makeDefault', () => {
  it('marks the chosen option alone, shows it bold and saves, also when it already was', async () => {
    const { container } = render(TimerOptionsEditor);
    const current = get(currentTimerOption);
    const tiles = () => [...container.querySelectorAll('.default-opt')];
    await fireEvent.click(tiles()[3]);
    expect(list()).toBe('10 15 20 30* 45 60');
    expect(tiles().map((t) => t.classList.contains('selected-default-opt'))).toEqual([false, false, false, true, false, false]);
    await fireEvent.keyPress(tiles()[3], { key: 'a', charCode: 97 });
    expect(saves.map(([key, value]) => [key, value.filter((o) => o.isDefault).map((o) => o.time)])).toEqual([
      ['timer-opts', [30]],
      ['timer-opts', [30]]
    ]);
    expect(get(currentTimerOption)).toBe(current);
  });

  it('leaves exactly one default in a list that had several', async () => {
    timerOptions.set([{ time: 10, isDefault: true }, { time: 15, isDefault: true }, { time: 20, isDefault: false }]);
    const { container } = render(TimerOptionsEditor);
    await fireEvent.click(container.querySelectorAll('.default-opt')[2]);
    expect(list()).toBe('10 15 20*');
  });
});

it('follows a list set elsewhere after it was shown, without saving', async () => {
  const { container } = render(TimerOptionsEditor);
  timerOptions.set([{ time: 5, isDefault: true }]);
  await tick();
  expect(shown(container)).toEqual(['5', 'Add']);
  expect(saves).toEqual([]);
});
