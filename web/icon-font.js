// The icon font cut down, at build time, to the icons the pages draw. The pages import
// bootstrap-icons' style sheet as usual; in the build that import gets a sheet of its own with
// the same base rule, a rule for each `bi-<name>` class found in the sources (same class names,
// same code points), and a WOFF2 font holding those glyphs only, made with pyftsubset.
import { execFileSync } from 'node:child_process';
import { mkdirSync, readFileSync, readdirSync, statSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { dirname, join } from 'node:path';

const STYLE_SHEET = 'bootstrap-icons/font/bootstrap-icons.css';
const SOURCE_FILE = /\.(svelte|js|html)$/;

/** Every `bi-<name>` in the given files and the files under the given folders, whether in markup
 * or in script strings. */
export function iconNamesIn(paths) {
  const names = new Set();
  const visit = (path) => {
    if (statSync(path).isDirectory()) {
      for (const entry of readdirSync(path)) visit(join(path, entry));
    } else if (SOURCE_FILE.test(path)) {
      for (const match of readFileSync(path, 'utf8').matchAll(/\bbi-([a-z0-9-]+)/g)) names.add(match[1]);
    }
  };
  paths.forEach(visit);
  return names;
}

/**
 * The style sheet for `names` (those the font lacks are left out), given the full sheet's text
 * and the font's name-to-code-point map; with the code points it keeps.
 * @param {string} fullSheet
 * @param {Record<string, number>} codePoints
 * @param {Iterable<string>} names
 */
export function subsetStyleSheet(fullSheet, codePoints, names, fontFile) {
  const base = fullSheet.match(/\.bi::before,[^{]*\{[^}]*\}/);
  if (!base) throw new Error('icon font: no base rule in ' + STYLE_SHEET);
  const kept = [...names].filter((name) => name in codePoints).sort();
  const rules = kept.map((name) => `.bi-${name}::before { content: "\\${codePoints[name].toString(16)}"; }`);
  const sheet = [
    `@font-face {\n  font-display: block;\n  font-family: "bootstrap-icons";\n  src: url("./${fontFile}") format("woff2");\n}`,
    base[0],
    ...rules
  ].join('\n\n');
  return { sheet: sheet + '\n', codePoints: kept.map((name) => codePoints[name]) };
}

/** @param {{ sources: string[] }} options the files and folders that name the icons */
export function iconFont({ sources }) {
  let outDir;
  return {
    name: 'zelo-icon-font',
    apply: 'build',
    enforce: 'pre',
    configResolved(config) {
      outDir = join(config.cacheDir, 'icon-font');
    },
    resolveId(id) {
      return id === STYLE_SHEET ? join(outDir, 'bootstrap-icons.css') : null;
    },
    buildStart() {
      const require = createRequire(import.meta.url);
      const fontDir = dirname(require.resolve(STYLE_SHEET));
      const { sheet, codePoints } = subsetStyleSheet(
        readFileSync(join(fontDir, 'bootstrap-icons.css'), 'utf8'),
        JSON.parse(readFileSync(join(fontDir, 'bootstrap-icons.json'), 'utf8')),
        iconNamesIn(sources),
        'bootstrap-icons.woff2'
      );
      if (codePoints.length === 0) throw new Error('icon font: the pages use no icon');
      mkdirSync(outDir, { recursive: true });
      execFileSync('pyftsubset', [
        join(fontDir, 'fonts', 'bootstrap-icons.woff2'),
        '--unicodes=' + codePoints.map((c) => 'U+' + c.toString(16)).join(','),
        '--flavor=woff2',
        '--no-hinting',
        '--desubroutinize',
        '--output-file=' + join(outDir, 'bootstrap-icons.woff2')
      ]);
      writeFileSync(join(outDir, 'bootstrap-icons.css'), sheet);
    }
  };
}
