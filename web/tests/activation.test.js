import { describe, expect, it, vi } from 'vitest';
import { activation } from '../lib/activation.js';

describe('activation of a button-like control', () => {
  it.each([
    ['Enter', true],
    [' ', true],
    ['a', true],
    ['Ä', true],
    ['😀', true],
    ['Escape', false],
    ['Tab', false],
    ['Shift', false],
    ['ArrowDown', false],
    ['Dead', false],
    ['Unidentified', false]
  ])('a key press of %j acts: %s', (key, acts) => {
    const action = vi.fn();
    activation(action).onkeypress(new KeyboardEvent('keypress', { key }));
    expect(action).toHaveBeenCalledTimes(acts ? 1 : 0);
  });

  it('acts on a click, as a real element', () => {
    const action = vi.fn();
    const element = document.createElement('div');
    const { onclick, onkeypress } = activation(action);
    element.addEventListener('click', onclick);
    element.addEventListener('keypress', onkeypress);
    element.click();
    element.dispatchEvent(new KeyboardEvent('keypress', { key: 'Escape' }));
    expect(action).toHaveBeenCalledTimes(1);
  });
});
