import { cleanup, fireEvent, render } from '@testing-library/svelte';
import { tick } from 'svelte';
import { get } from 'svelte/store';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import SettingsPage from '../lib/settings/SettingsPage.svelte';
import { colorMode, customBackgroundColor, customFontColor, message, waitWhileBusy } from '../lib/runtime-store.js';
import { fakeQuestionLayout } from './question-layout.js';
import { retriedSaves, saveAnswers } from './settings-view.js';
import { resetViewState } from './view-state.js';

// jsdom has no canvas; the colour picker reads colours through one, made as its module loads.
// This one hands back every colour text as it was given.
vi.hoisted(() => {
  HTMLCanvasElement.prototype.getContext = () => ({ fillStyle: '' });
});

const saves = vi.hoisted(() => []);
vi.mock('$lib/persistent-store.js', async () => (await import('./settings-view.js')).recordingStore(saves));
vi.mock('$lib/autostart.js', () => ({ autostartInEffect: () => Promise.resolve(false), requestAutostart: vi.fn() }));

const selector = (c) => c.querySelector('.selector');
const menu = (c) => c.querySelector('.selectorMenu');
const entry = (c, label) => [...c.querySelectorAll('.selectorMenu .opt')].find((e) => e.textContent.trim() === label);
const messageSelector = '.p2 .txtInput';
const colorFields = (c) => [...c.querySelectorAll('.custom-colors .colorInput')];

beforeEach(() => {
  resetViewState();
  saves.length = 0;
  saveAnswers.failure = null;
});
afterEach(() => {
  cleanup();
  document.getElementById('clr-picker')?.classList.remove('clr-open');
});

it('lays out the header, the four sections in order and the drag regions, and saves nothing when shown', () => {
  colorMode.set('dark');
  const { container } = render(SettingsPage);
  const back = container.querySelector('.header-outer .header-inner h1 a.back-btn');
  expect(back.getAttribute('href')).toBe('/');
  expect(back.title).toBe('Go Back');
  expect(back.innerHTML).toContain('bi bi-arrow-left');
  expect(back.parentElement.textContent.trim()).toBe('Settings');
  for (const cls of ['header-outer', 'header-inner', 'scroller', 'page'])
    expect(container.querySelector(`.${cls}`).hasAttribute('data-zelo-drag-region')).toBe(true);
  const page = container.querySelector('.scroller > .page');
  expect([...page.children].map((el) => el.tagName === 'H2' ? `H2 ${el.textContent}` : `${el.tagName} ${[...el.classList].filter((c) => !c.startsWith('svelte-')).join(' ')}`)).toEqual([
    'H2 Timer:', 'SECTION settings-section p1', 'H2 Color Mode:', 'SECTION settings-section p2', 'H2 Message:', 'SECTION settings-section p2',
    'DIV behavior'
  ]);
  expect([...page.querySelector('.behavior').children].map((el) => el.tagName === 'H2' ? el.textContent : el.className.split(' ').filter((c) => !c.startsWith('svelte-')).join(' '))).toEqual([
    'Behavior:', 'settings-section p2'
  ]);
  expect(page.querySelector('.behavior h2').textContent).toBe('Behavior:');
  expect([...page.querySelectorAll('.behavior section.settings-section.p2 label')].map((l) => l.textContent.trim())).toEqual([
    'Wait while a full-screen window or Do Not Disturb is on', 'Start Zelo Vay when I log in'
  ]);
  expect(page.querySelector('.p1 h3').textContent).toBe('Current Options:');
  expect(page.querySelector(messageSelector).value).toBe('Zelo vay on task?');
  expect(saves).toEqual([]);
});

describe('the colour-mode selector', () => {
  it.each([
    ['', ''],
    ['dark', 'Dark Mode'],
    ['light', 'Light Mode'],
    ['custom', 'Custom']
  ])('shows mode %j as %j, with the custom colours exactly for "Custom"', (mode, label) => {
    colorMode.set(mode);
    const { container } = render(SettingsPage);
    expect(container.querySelector('.selector .selected').textContent).toBe(label);
    expect(colorFields(container)).toHaveLength(mode === 'custom' ? 2 : 0);
  });

  it('follows a mode that arrives after the page opened, and keeps its label for an unknown one', async () => {
    const { container } = render(SettingsPage);
    colorMode.set('custom');
    await tick();
    expect(selector(container).textContent.trim()).toBe('Custom');
    expect(colorFields(container).map((f) => f.value)).toEqual(['#121212', '#f9f9f9']);
    colorMode.set('sepia');
    await tick();
    expect(selector(container).textContent.trim()).toBe('Custom');
  });

  it('opens on a click or an activating key, never on Escape, and the box does not close it', async () => {
    colorMode.set('dark');
    const { container } = render(SettingsPage);
    await fireEvent.keyPress(selector(container), { key: 'Escape' });
    expect(menu(container)).toBeNull();
    await fireEvent.keyPress(selector(container), { key: ' ', charCode: 32 });
    expect([...menu(container).children].map((e) => e.textContent.trim())).toEqual(['Dark Mode', 'Light Mode', 'Custom']);
    expect(selector(container).classList.contains('selectorSelected')).toBe(true);
    await fireEvent.keyPress(selector(container), { key: 'Enter', charCode: 13 });
    expect(menu(container)).not.toBeNull();
  });

  it.each([
    ['Light Mode', 'dark', 'light', 0],
    ['Dark Mode', 'dark', 'dark', 0],
    ['Custom', 'light', 'custom', 2]
  ])('choosing %s in mode %s sets and saves %s, closes the menu', async (label, before, after, fields) => {
    colorMode.set(before);
    const { container } = render(SettingsPage);
    await fireEvent.click(selector(container));
    await fireEvent.click(entry(container, label));
    expect(get(colorMode)).toBe(after);
    expect(saves).toEqual([['color-mode', after]]);
    expect(menu(container)).toBeNull();
    expect(selector(container).classList.contains('selectorSelected')).toBe(false);
    expect(colorFields(container)).toHaveLength(fields);
  });

  it('chooses an entry with an activating key but not with Escape', async () => {
    colorMode.set('dark');
    const { container } = render(SettingsPage);
    await fireEvent.click(selector(container));
    await fireEvent.keyPress(entry(container, 'Custom'), { key: 'Escape' });
    expect(menu(container)).not.toBeNull();
    await fireEvent.keyPress(entry(container, 'Custom'), { key: 'c', charCode: 99 });
    expect(get(colorMode)).toBe('custom');
    expect(menu(container)).toBeNull();
  });

  it.each([
    ['the selector box', (c) => selector(c)],
    ['the Add Option tile', (c) => c.querySelector('[title="Add Option"]')],
    ['a custom colour field', (c) => colorFields(c)[0]],
    ['the page body', (c) => c.querySelector('.page')]
  ])('with the menu open, a click on %s only closes the menu', async (_, target) => {
    colorMode.set('custom');
    const { container } = render(SettingsPage);
    await fireEvent.click(selector(container));
    const reached = vi.fn();
    document.addEventListener('click', reached);
    const notCancelled = await fireEvent.click(target(container));
    document.removeEventListener('click', reached);
    expect(menu(container)).toBeNull();
    expect(reached).not.toHaveBeenCalled();
    expect(notCancelled).toBe(false);
    expect(container.querySelector('.txtInput[type="text"]:not(.colorInput)').closest('.p1')).toBeNull(); // add field stayed closed
    expect(document.getElementById('clr-picker').classList.contains('clr-open')).toBe(false);
    expect(get(colorMode)).toBe('custom');
    expect(saves).toEqual([]);
  });

  it('with the menu open, a click on the back link only closes the menu: the router does not see it and no load follows', async () => {
    colorMode.set('dark');
    const { container } = render(SettingsPage);
    await fireEvent.click(selector(container));
    const router = vi.fn();
    container.addEventListener('click', router);
    const notCancelled = await fireEvent.click(container.querySelector('.back-btn'));
    expect(router).not.toHaveBeenCalled();
    expect(notCancelled).toBe(false);
    expect(menu(container)).toBeNull();
    // With the menu closed the click reaches the router again.
    await fireEvent.click(container.querySelector('.back-btn'));
    expect(router).toHaveBeenCalledTimes(1);
  });

  it('leaves clicks alone once the menu is closed', async () => {
    colorMode.set('dark');
    const { container } = render(SettingsPage);
    await fireEvent.click(selector(container));
    await fireEvent.click(entry(container, 'Light Mode'));
    await fireEvent.click(container.querySelector('[title="Add Option"]'));
    expect(container.querySelector('.p1 .txtInput')).not.toBeNull();
  });
});

describe('the message field', () => {
  it('sets and saves the message once per change, exactly as typed, and ignores Enter', async () => {
    const { container } = render(SettingsPage);
    const field = container.querySelector(messageSelector);
    for (const text of ['', 'H', 'Hi', 'Hi', ' Hi  '])
      await fireEvent.input(field, { target: { value: text } });
    expect(await fireEvent.keyDown(field, { key: 'Enter' })).toBe(true);
    expect(get(message)).toBe(' Hi  ');
    expect(saves).toEqual([['message', ''], ['message', 'H'], ['message', 'Hi'], ['message', ' Hi  ']]);
  });

  it('follows a message set elsewhere without saving it', async () => {
    const { container } = render(SettingsPage);
    message.set('Stored question');
    await tick();
    expect(container.querySelector(messageSelector).value).toBe('Stored question');
    expect(saves).toEqual([]);
  });
});

describe('the note under the message field', () => {
  let removeLayout;
  beforeEach(() => (removeLayout = fakeQuestionLayout()));
  afterEach(() => removeLayout());

  const note = (c) => c.querySelector(`#${c.querySelector(messageSelector).getAttribute('aria-describedby')}`);
  const long = 'Is this what you meant to do? '.repeat(34).slice(0, 1000);

  it.each([
    ['nothing for a question that fits whole', 'Zelo vay on task?', ''],
    ['smaller letters', 'Are you still working on the thing you sat down to do, or did something else pull you away?',
      'The main page shows it in smaller letters, to fit.'],
    ['scrolling, and the limit the field holds', long,
      'Too long to show whole: the main page shows it in small letters, and it scrolls. A question holds at most 1000 characters.']
  ])('says %s', async (_, typed, said) => {
    const { container } = render(SettingsPage);
    await fireEvent.input(container.querySelector(messageSelector), { target: { value: typed } });
    await Promise.resolve(); // the question's new text is seen by a mutation observer
    await tick();
    expect(note(container).textContent).toBe(said);
    expect(note(container).getAttribute('aria-live')).toBe('polite');
  });

  it('holds no more than the main page takes back from the settings file', () => {
    const { container } = render(SettingsPage);
    expect(container.querySelector(messageSelector).maxLength).toBe(1000);
  });
});

describe('the wait switch', () => {
  const waitSwitch = (c) => c.querySelector('label input[type="checkbox"]');

  it('is on by default, under its own label, and saves each click at once', async () => {
    const { container } = render(SettingsPage);
    const box = waitSwitch(container);
    expect(box.closest('label').textContent.trim()).toBe('Wait while a full-screen window or Do Not Disturb is on');
    expect(box.checked).toBe(true);
    await fireEvent.click(box);
    await fireEvent.click(box);
    await fireEvent.click(box);
    expect(get(waitWhileBusy)).toBe(false);
    expect(saves).toEqual([['wait-while-busy', false], ['wait-while-busy', true], ['wait-while-busy', false]]);
  });

  it('follows a value set elsewhere without saving it', async () => {
    const { container } = render(SettingsPage);
    waitWhileBusy.set(false);
    await tick();
    expect(waitSwitch(container).checked).toBe(false);
    expect(saves).toEqual([]);
  });
});

describe('the custom colours', () => {
  async function customPage() {
    colorMode.set('custom');
    const rendered = render(SettingsPage);
    return [rendered.container, ...colorFields(rendered.container)];
  }

  it('marks both fields for the picker and draws their swatches', async () => {
    const [container, background, font] = await customPage();
    expect(background.hasAttribute('data-coloris')).toBe(true);
    expect(font.hasAttribute('data-coloris')).toBe(true);
    expect(background.placeholder).toBe('-');
    expect([...container.querySelectorAll('.colorShow')].map((s) => s.style.background)).toEqual(['rgb(18, 18, 18)', 'rgb(249, 249, 249)']);
    expect(document.querySelectorAll('#clr-picker')).toHaveLength(1);
  });

  it('sets and saves each typed colour once per change, unchecked', async () => {
    const [, background, font] = await customPage();
    for (const text of ['#ff0000', '#ff0000', 'not a colour', '']) await fireEvent.input(background, { target: { value: text } });
    await fireEvent.input(font, { target: { value: '#00ff007f' } });
    expect(get(customBackgroundColor)).toBe('');
    expect(get(customFontColor)).toBe('#00ff007f');
    expect(saves).toEqual([
      ['custom-background-color', '#ff0000'],
      ['custom-background-color', 'not a colour'],
      ['custom-background-color', ''],
      ['custom-font-color', '#00ff007f']
    ]);
  });

  it('draws the swatch with the colour alone, whatever else the text holds', async () => {
    customBackgroundColor.set('red; position: fixed; inset: 0; z-index: 99999');
    const [container, background] = await customPage();
    const swatch = container.querySelector('.colorShow');
    expect([swatch.style.position, swatch.style.zIndex]).toEqual(['', '']);
    await fireEvent.input(background, { target: { value: '#00ff00; position: fixed' } });
    expect(swatch.style.position).toBe('');
  });

  it('closes the picker panel when the page goes away, as the countdown turns to the question', async () => {
    const panelOpen = () => document.getElementById('clr-picker').classList.contains('clr-open');
    const [, background] = await customPage();
    await fireEvent.click(background);
    expect(panelOpen()).toBe(true);
    cleanup();
    expect(panelOpen()).toBe(false);
    expect(saves).toEqual([]);
  });

  it('follows a colour set elsewhere without saving it', async () => {
    const [container, background] = await customPage();
    customBackgroundColor.set('#336699');
    await tick();
    expect(background.value).toBe('#336699');
    expect(container.querySelector('.colorShow').style.background).toBe('rgb(51, 102, 153)');
    expect(saves).toEqual([]);
  });

  it('leaves the colours as they are when another mode is chosen, and shows them again for "Custom"', async () => {
    const [container, background] = await customPage();
    await fireEvent.input(background, { target: { value: '#abcdef' } });
    await fireEvent.click(selector(container));
    await fireEvent.click(entry(container, 'Dark Mode'));
    expect(colorFields(container)).toHaveLength(0);
    await fireEvent.click(selector(container));
    await fireEvent.click(entry(container, 'Custom'));
    expect(colorFields(container).map((f) => f.value)).toEqual(['#abcdef', '#f9f9f9']);
  });
});

describe('a save that fails', () => {
  const failureLine = (c) => c.querySelector('.save-failure');
  const edits = [
    ['the message', async (c) => fireEvent.input(c.querySelector('.settings-section:last-of-type .txtInput'), { target: { value: `m${saves.length}` } })],
    ['the colour mode', async (c) => {
      await fireEvent.click(selector(c));
      await fireEvent.click(entry(c, 'Custom'));
    }],
    ['a custom colour', async (c) => fireEvent.input(colorFields(c)[0], { target: { value: `#00000${saves.length}` } })],
    ['the timer lengths', async (c) => {
      await fireEvent.click(c.querySelector('[title="Add Option"]'));
      const field = c.querySelector('.p1 .txtInput');
      await fireEvent.input(field, { target: { value: `${100 + saves.length}` } });
      await fireEvent.keyDown(field, { key: 'Enter' });
    }],
    ['the wait switch', async (c) => fireEvent.click(c.querySelector('.behavior input[type="checkbox"]'))]
  ];

  it.each(edits)('after an edit of %s shows the error above the page until a later save goes through', async (_, edit) => {
    colorMode.set('custom');
    const { container } = render(SettingsPage);
    saveAnswers.failure = 'Permission denied (os error 13)';
    await edit(container);
    await tick();
    expect(failureLine(container).textContent.trim()).toBe('Settings cannot be saved: Permission denied (os error 13)');
    expect(failureLine(container).previousElementSibling.classList.contains('header-outer')).toBe(true);
    expect(failureLine(container).nextElementSibling.classList.contains('scroller')).toBe(true);

    saveAnswers.failure = 'No space left on device (os error 28)';
    await edit(container);
    await tick();
    expect(failureLine(container).textContent.trim()).toBe('Settings cannot be saved: No space left on device (os error 28)');

    saveAnswers.failure = null;
    await edit(container);
    await tick();
    expect(failureLine(container)).toBeNull();
    expect(saves).toHaveLength(3);
  });

  it('goes when the store saves by itself after the failure, also while the page is not shown', async () => {
    const first = render(SettingsPage);
    saveAnswers.failure = 'Read-only file system (os error 30)';
    await edits[0][1](first.container);
    await tick();
    expect(failureLine(first.container)).not.toBeNull();
    first.unmount();

    retriedSaves.succeed();
    const again = render(SettingsPage);
    await tick();
    expect(failureLine(again.container)).toBeNull();
  });
});
