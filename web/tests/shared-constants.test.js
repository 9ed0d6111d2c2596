// What host and page agree on is defined once, in lib/shared-constants.json, which the host's
// build reads too; the global style sheet, which cannot import it, must say the same.
import { readFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { expect, it } from 'vitest';
import shared from '../lib/shared-constants.json';

it('the global style sheet paints the shared backgrounds before any script runs', () => {
  const css = readFileSync(join(dirname(fileURLToPath(import.meta.url)), '../routes/global.css'), 'utf8');
  const background = (selector) => {
    const block = css.match(new RegExp(`${selector}\\s*\\{([^}]*)\\}`))?.[1] ?? '';
    return block.match(/--backgroundColor:\s*([^;]+);/)?.[1].trim().toLowerCase();
  };
  expect(background(':root')).toBe(shared.darkBackground);
  expect(background(":root\\[color-mode='dark'\\]")).toBe(shared.darkBackground);
  expect(background(":root\\[color-mode='light'\\]")).toBe(shared.lightBackground);
});
