import { cleanup, fireEvent, render } from '@testing-library/svelte';
import { tick } from 'svelte';
import { afterEach, beforeEach, expect, it, vi } from 'vitest';
import AutostartSetting from '../lib/settings/AutostartSetting.svelte';
import { settle } from './fake-host.js';

const host = vi.hoisted(() => ({ inEffect: null, stored: null, request: null, recorded: [] }));
vi.mock('$lib/autostart.js', () => ({
  autostartInEffect: () => host.inEffect,
  requestAutostart: (enabled) => host.request(enabled)
}));
vi.mock('$lib/persistent-store.js', () => ({
  getStartAtLogin: () => Promise.resolve(host.stored),
  setStartAtLogin: (enabled) => {
    host.recorded.push(enabled);
    return Promise.resolve(null);
  }
}));

const box = (c) => c.querySelector('label input[type="checkbox"]');
const failure = (c) => c.querySelector('.failure')?.textContent ?? null;

async function shown(inEffect, stored) {
  host.inEffect = Promise.resolve(inEffect);
  host.stored = stored;
  const { container } = render(AutostartSetting);
  await settle();
  await tick();
  return container;
}

beforeEach(() => {
  host.recorded.length = 0;
});
afterEach(cleanup);

it.each([
  [true, null, true],
  [false, true, false], // the entry was deleted by hand: what is in effect wins
  [null, true, true], // only the desktop's portal knows: the page's record stands in
  [null, false, false],
  [null, null, false]
])('with the host finding %j and %j stored, shows checked=%j, and may be used once known', async (inEffect, stored, checked) => {
  const container = await shown(inEffect, stored);
  expect(box(container).closest('label').textContent.trim()).toBe('Start Zelo Vay when I log in');
  expect(box(container).checked).toBe(checked);
  expect(box(container).disabled).toBe(false);
  expect(host.recorded).toEqual([]);
});

it('is not usable until the host has said what is in effect', async () => {
  host.inEffect = new Promise(() => {});
  const { container } = render(AutostartSetting);
  await settle();
  expect(box(container).disabled).toBe(true);
});

it('asks the host, then shows and records what it put in effect', async () => {
  const container = await shown(false, null);
  let answer;
  host.request = vi.fn(() => new Promise((resolve) => (answer = resolve)));
  await fireEvent.click(box(container));
  expect(host.request).toHaveBeenCalledWith(true);
  expect(box(container).disabled).toBe(true);
  answer(true);
  await settle();
  await tick();
  expect(box(container).checked).toBe(true);
  expect(box(container).disabled).toBe(false);
  expect(host.recorded).toEqual([true]);

  host.request = vi.fn(() => Promise.resolve(false));
  await fireEvent.click(box(container));
  await settle();
  await tick();
  expect(host.request).toHaveBeenCalledWith(false);
  expect(box(container).checked).toBe(false);
  expect(host.recorded).toEqual([true, false]);
});

it('goes back and says why when the change could not be made, until a change succeeds', async () => {
  const container = await shown(false, null);
  host.request = () => Promise.reject('the desktop did not allow it');
  await fireEvent.click(box(container));
  await settle();
  await tick();
  expect(box(container).checked).toBe(false);
  expect(failure(container)).toBe('Start at login cannot be changed: the desktop did not allow it');
  expect(host.recorded).toEqual([]);

  host.request = () => Promise.resolve(true);
  await fireEvent.click(box(container));
  await settle();
  await tick();
  expect(box(container).checked).toBe(true);
  expect(failure(container)).toBeNull();
});
