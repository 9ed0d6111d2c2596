// The first look in the bootstrap page: the page stays out of the layout until the stored
// colours and question are on it, and a failed read leaves what the Layout would leave. (What
// the built page looks like at its first layout is tested in Chromium, tests/chromium/.)
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { endFirstLook, showStoredLook } from '../lib/first-look.js';

const SETTINGS = {
  themes: { dark: { backgroundColor: '#121212', fontColor: '#f9f9f9' }, light: { backgroundColor: '#f9f9f9', fontColor: '#080808' } },
  customColours: { backgroundColor: '#121212', fontColor: '#f9f9f9' },
  messageLimit: 5,
  headingId: 'question-text'
};
const read = (key) => JSON.stringify(['plugin:store|get', { path: '.settings.dat', key }]);
const root = document.documentElement;
const look = () => [
  root.style.display,
  root.getAttribute('color-mode'),
  root.style.getPropertyValue('--backgroundColor'),
  document.getElementById('question-text').textContent
];

describe('the first look', () => {
  let answers;
  beforeEach(() => {
    document.body.innerHTML = '<div><h1 id="question-text">Zelo vay on task?</h1></div>';
    answers = new Map(
      ['color-mode', 'custom-background-color', 'custom-font-color', 'message'].map((key) => {
        let settle;
        const answer = new Promise((resolve, reject) => (settle = { resolve, reject }));
        answer.catch(() => {});
        return [read(key), Object.assign(answer, settle)];
      })
    );
  });
  afterEach(() => {
    globalThis.__ZELO_RELEASE_LINKS__?.();
    delete globalThis.__ZELO_RELEASE_LINKS__;
    delete globalThis.__ZELO_HELD_LINK__;
    root.removeAttribute('style');
    root.removeAttribute('color-mode');
  });
  const answer = (key, value) => answers.get(read(key)).resolve(value);
  const fail = (key) => answers.get(read(key)).reject('cannot read');
  const settled = () => new Promise((resolve) => setTimeout(resolve));

  it('keeps the page out of the layout until every answer is in', async () => {
    showStoredLook(answers, SETTINGS);
    answer('color-mode', 'light');
    answer('message', 'Still?');
    answer('custom-background-color', null);
    await settled();
    expect(look()).toEqual(['none', null, '', 'Zelo vay on task?']);
    answer('custom-font-color', null);
    await settled();
    expect(look()).toEqual(['', 'light', '#f9f9f9', 'Still']);
  });

  it('keeps a page at another path hidden for the router, whatever the answers', async () => {
    history.pushState(null, '', '/no/such/page');
    try {
      showStoredLook(answers, SETTINGS);
      for (const key of ['color-mode', 'custom-background-color', 'custom-font-color', 'message']) answer(key, null);
      await settled();
      expect(look()).toEqual(['none', null, '', 'Zelo vay on task?']);
    } finally {
      history.pushState(null, '', '/');
    }
  });

  it('holds a click on a link until the router has started, then gives it again', async () => {
    document.body.innerHTML += '<a href="settings">Settings</a>';
    const link = document.querySelector('a');
    const followed = [];
    showStoredLook(answers, SETTINGS);
    // The router's own listener, which comes once it has started.
    const router = (event) => followed.push(event.defaultPrevented ? 'prevented' : 'followed');
    link.click();
    expect(followed).toEqual([]);
    document.addEventListener('click', router);
    endFirstLook();
    await new Promise((resolve) => setTimeout(resolve));
    expect(followed).toEqual(['followed']);
    link.click();
    expect(followed).toEqual(['followed', 'followed']);
    document.removeEventListener('click', router);
  });

  it('leaves the colours alone when the colour mode cannot be read, and still shows the page', async () => {
    showStoredLook(answers, SETTINGS);
    fail('color-mode');
    fail('message');
    answer('custom-background-color', '#204060');
    answer('custom-font-color', null);
    await settled();
    expect(look()).toEqual(['', null, '', 'Zelo vay on task?']);
  });
});
