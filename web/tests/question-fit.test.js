import { cleanup, render } from '@testing-library/svelte';
import { flushSync } from 'svelte';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { FULL_SIZE, SMALLEST_SIZE, largestFittingSize } from '../lib/question-fit.js';
import { message } from '../lib/runtime-store.js';
import MessageHeader from '../routes/MessageHeader.svelte';
import { fakeQuestionLayout } from './question-layout.js';
import { resetViewState } from './view-state.js';

describe('largestFittingSize', () => {
  it.each([
    ['fits at every size', () => true, FULL_SIZE],
    ['fits from 30 down', (size) => size <= 30, 30],
    ['fits only at the smallest size', (size) => size <= SMALLEST_SIZE, SMALLEST_SIZE],
    ['fits at no size', () => false, SMALLEST_SIZE],
    ['fits just below the full size', (size) => size < FULL_SIZE, FULL_SIZE - 1]
  ])('when the text %s', (_, fits, expected) => {
    expect(largestFittingSize(fits)).toBe(expected);
  });
});

describe('the question on the main page', () => {
  let removeLayout;
  beforeEach(() => {
    resetViewState();
    removeLayout = fakeQuestionLayout();
  });
  afterEach(() => {
    cleanup();
    removeLayout();
  });

  const heading = () => document.querySelector('.center h1');
  /** 'full', 'smallest' or 'shrunk' (between the two). */
  function shownSize() {
    const size = heading().style.fontSize;
    if (size === '') return 'full';
    if (size === `${SMALLEST_SIZE}px`) return 'smallest';
    expect(parseFloat(size)).toBeGreaterThan(SMALLEST_SIZE);
    expect(parseFloat(size)).toBeLessThan(FULL_SIZE);
    return 'shrunk';
  }
  const address = `https://example.org/${'a'.repeat(80)}`;

  it.each([
    ['a short question at its full size', 'Zelo vay on task?', 'full'],
    ['a question of 92 letters shrunk to fit', 'Are you still working on the thing you sat down to do, or did something else pull you away?', 'shrunk'],
    ['a long address shrunk to the smallest size before it is broken', `Read ${address}`, 'smallest'],
    ['a question too long for any size at the smallest', 'Is this what you meant to do? '.repeat(30), 'smallest']
  ])('shows %s', (_, text, size) => {
    message.set(text);
    render(MessageHeader);
    expect(shownSize()).toBe(size);
    expect(document.querySelector('.box').hasAttribute('data-measuring')).toBe(false);
  });

  it('fits the question again when it changes', async () => {
    render(MessageHeader);
    message.set('Is this what you meant to do? '.repeat(30));
    flushSync();
    await Promise.resolve(); // the text change is seen by a mutation observer
    expect(shownSize()).toBe('smallest');
    message.set('Still on it?');
    flushSync();
    await Promise.resolve();
    expect(shownSize()).toBe('full');
  });

  it('waits to be fitted until the window has given the page its size', () => {
    // The page is laid out before its window is first shown, in a view of no size.
    let sized = false;
    const laidOutWidth = Object.getOwnPropertyDescriptor(Element.prototype, 'clientWidth');
    Object.defineProperty(Element.prototype, 'clientWidth', {
      configurable: true,
      get() {
        return sized ? laidOutWidth.get.call(this) : 0;
      }
    });
    const resized = [];
    const jsdomObserver = globalThis.ResizeObserver;
    globalThis.ResizeObserver = class {
      constructor(callback) {
        resized.push(callback);
      }
      observe() {}
      disconnect() {}
    };
    try {
      message.set('Is this what you meant to do? '.repeat(30));
      render(MessageHeader);
      // Left at its full size: no size was tried.
      expect(shownSize()).toBe('full');

      sized = true;
      for (const callback of resized) callback([]);
      expect(shownSize()).toBe('smallest');
    } finally {
      Object.defineProperty(Element.prototype, 'clientWidth', laidOutWidth);
      globalThis.ResizeObserver = jsdomObserver;
    }
  });
});
