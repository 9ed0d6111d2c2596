// Tab past the page's last control comes back to its first, and Shift+Tab before the first goes
// to the last, without the focus leaving the page for the window in between.
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { wrapTab } from '../lib/focus-wrap.js';

describe('Tab at the ends of the page', () => {
  beforeEach(() => {
    document.body.innerHTML = `
      <div role="button" tabindex="0" id="first"></div>
      <a href="settings" id="middle"></a>
      <div tabindex="-1" id="question"></div>
      <div role="button" tabindex="0" id="last"></div>
      <div role="button" tabindex="0" id="unseen" class="unseen"></div>
      <div inert><input id="inert"></div>`;
    // jsdom lays nothing out: an element without the class "unseen" stands for one on screen.
    vi.spyOn(HTMLElement.prototype, 'getClientRects').mockImplementation(function () {
      return /** @type {DOMRectList} */ (/** @type {unknown} */ (this.classList.contains('unseen') ? [] : [{}]));
    });
    document.addEventListener('keydown', wrapTab);
  });
  afterEach(() => {
    document.removeEventListener('keydown', wrapTab);
    vi.restoreAllMocks();
    document.body.innerHTML = '';
  });

  const press = (from, init) => {
    document.getElementById(from).focus();
    const event = new KeyboardEvent('keydown', { bubbles: true, cancelable: true, ...init });
    document.activeElement.dispatchEvent(event);
    return [document.activeElement.id, event.defaultPrevented];
  };

  it.each([
    ['last', { key: 'Tab' }, ['first', true]],
    ['first', { key: 'Tab', shiftKey: true }, ['last', true]],
    ['first', { key: 'Unidentified', code: 'Tab', shiftKey: true }, ['last', true]], // WebKitGTK's Shift+Tab
    ['middle', { key: 'Tab' }, ['middle', false]], // the browser moves it
    ['question', { key: 'Tab', shiftKey: true }, ['question', false]],
    ['last', { key: 'Enter' }, ['last', false]]
  ])('from %s, %j: %j', (from, init, expected) => {
    expect(press(from, init)).toEqual(expected);
  });
});
