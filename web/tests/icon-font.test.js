import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { describe, expect, it } from 'vitest';
import { iconNamesIn, subsetStyleSheet } from '../icon-font.js';

const web = join(dirname(fileURLToPath(import.meta.url)), '..');
const fontDir = dirname(createRequire(import.meta.url).resolve('bootstrap-icons/font/bootstrap-icons.css'));
const fullSheet = readFileSync(join(fontDir, 'bootstrap-icons.css'), 'utf8');
const codePoints = JSON.parse(readFileSync(join(fontDir, 'bootstrap-icons.json'), 'utf8'));

describe('the icon font cut to the pages', () => {
  it('finds every icon the sources name, in markup and in script strings alike', () => {
    const names = iconNamesIn([join(web, 'routes'), join(web, 'lib'), join(web, 'app.html')]);
    // The timer's button picks one of two icons in script.
    for (const name of ['stop-fill', 'play-fill', 'gear-fill', 'stopwatch-fill', 'arrow-left', 'x-circle'])
      expect(names).toContain(name);
  });

  it('keeps the class names, code points and base rule of the full sheet, and nothing else', () => {
    const { sheet, codePoints: kept } = subsetStyleSheet(
      fullSheet,
      codePoints,
      ['gear-fill', 'plus-lg', 'no-such-icon'],
      'icons.woff2'
    );
    for (const name of ['gear-fill', 'plus-lg']) {
      const rule = fullSheet.match(new RegExp(`\\.bi-${name}::before \\{[^}]*\\}`))[0];
      expect(sheet).toContain(rule);
    }
    expect(kept.sort()).toEqual([codePoints['gear-fill'], codePoints['plus-lg']].sort());
    expect(sheet).not.toContain('no-such-icon');
    expect(sheet.match(/\.bi-[a-z0-9-]+::before \{/g)).toHaveLength(2);
    expect(sheet).toContain('.bi::before,\n[class^="bi-"]::before');
    expect(sheet).toMatch(/src: url\("\.\/icons\.woff2"\) format\("woff2"\);/);
    expect(sheet).not.toMatch(/\.woff"|format\("woff"\)/);
  });
});
