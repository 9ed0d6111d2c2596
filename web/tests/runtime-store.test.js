import { get } from 'svelte/store';
import { beforeEach, describe, expect, it, vi } from 'vitest';
import { colorMode, currentTimerOption, message, timerOptions } from '../lib/runtime-store.js';
import { resetViewState } from './view-state.js';

describe('view state', () => {
  beforeEach(resetViewState);

  it('starts from the defaults', async () => {
    const state = await import('../lib/runtime-store.js');
    expect(Object.fromEntries(Object.entries(state).map(([name, store]) => [name, get(store)]))).toEqual({
      colorMode: '',
      customBackgroundColor: '#121212',
      customFontColor: '#f9f9f9',
      message: 'Zelo vay on task?',
      timerOptions: [10, 15, 20, 30, 45, 60].map((time) => ({ time, isDefault: time === 15 })),
      currentTimerOption: undefined,
      waitWhileBusy: true
    });
  });

  it('calls a new subscriber at once, also with nothing held', () => {
    const seen = vi.fn();
    currentTimerOption.subscribe(seen)();
    expect(seen.mock.calls).toEqual([[undefined]]);
  });

  it('an equal string notifies nobody; the same object always notifies', () => {
    const modes = [];
    const stopModes = colorMode.subscribe((mode) => modes.push(mode));
    colorMode.set('dark');
    colorMode.set('dark');
    colorMode.set('light');
    stopModes();
    expect(modes).toEqual(['', 'dark', 'light']);

    const lists = [];
    const stopLists = timerOptions.subscribe((list) => lists.push(list.map((o) => o.time).join()));
    const list = get(timerOptions);
    list[0].time = 5;
    timerOptions.set(list);
    const record = list[1];
    let currents = 0;
    const stopCurrent = currentTimerOption.subscribe(() => currents++);
    currentTimerOption.set(record);
    currentTimerOption.set(record);
    stopLists();
    stopCurrent();
    expect(lists).toEqual(['10,15,20,30,45,60', '5,15,20,30,45,60']);
    expect(currents).toBe(3);
  });

  it('a set made by a subscriber is delivered after the running value reaches all its subscribers', () => {
    const order = [];
    const stops = [
      colorMode.subscribe((mode) => {
        order.push(`first sees ${mode}`);
        if (mode === 'light') {
          message.set('changed');
          expect(get(message)).toBe('changed'); // stored at once, delivered later
          message.subscribe((text) => order.push(`late subscriber sees ${text}`))();
        }
      }),
      colorMode.subscribe((mode) => order.push(`second sees ${mode}`)),
      message.subscribe((text) => order.push(`message ${text}`))
    ];
    order.length = 0;
    colorMode.set('light');
    stops.forEach((stop) => stop());
    expect(order).toEqual([
      'first sees light',
      'late subscriber sees changed',
      'second sees light',
      'message changed'
    ]);
  });
});
