import { beforeEach, describe, expect, it } from 'vitest';
import { customBackgroundColor, customFontColor } from '../lib/runtime-store.js';
import { themeApplier } from '../lib/theme.js';
import { resetViewState } from './view-state.js';

describe('theme application', () => {
  let root, apply;
  const theme = () => [
    root.getAttribute('color-mode'),
    root.style.getPropertyValue('--backgroundColor'),
    root.style.getPropertyValue('--fontColor')
  ];

  beforeEach(() => {
    resetViewState();
    root = document.createElement('html');
    apply = themeApplier(root);
  });

  it.each([
    ['dark', ['dark', '#121212', '#f9f9f9']],
    ['light', ['light', '#f9f9f9', '#080808']],
    ['custom', [null, '#121212', '#f9f9f9']],
    ['', [null, '', '']],
    ['sepia', [null, '', '']],
    ['toString', [null, '', '']]
  ])('mode %j gives attribute and colours %j', (mode, expected) => {
    apply(mode);
    expect(theme()).toEqual(expected);
  });

  it('follows the custom colours only while the mode is custom', () => {
    apply('custom');
    customBackgroundColor.set('#203040');
    customFontColor.set('tomato');
    expect(theme()).toEqual([null, '#203040', 'tomato']);

    apply('light');
    customFontColor.set('#000000');
    expect(theme()).toEqual(['light', '#f9f9f9', '#080808']);

    apply('custom');
    expect(theme()).toEqual(['light', '#203040', '#000000']);
  });
});
