import js from '@eslint/js';
import svelte from 'eslint-plugin-svelte';
import globals from 'globals';
import svelteConfig from './svelte.config.js';

export default [
  { ignores: ['build/', '.svelte-kit/'] },
  js.configs.recommended,
  ...svelte.configs.recommended,
  {
    languageOptions: { globals: globals.browser }
  },
  {
    files: ['**/*.svelte', '**/*.svelte.js'],
    languageOptions: { parserOptions: { svelteConfig } }
  },
  {
    // Build configuration runs in Node; the tests run in Node with a jsdom window.
    files: ['*.config.js', 'icon-font.js', 'tests/**/*.js'],
    languageOptions: { globals: { ...globals.node, ...globals.browser } }
  },
  {
    rules: {
      // The lists are short rows of plain buttons with no state of their own, and equal lengths are
      // separate records: a key would add nothing, and a duplicate key would throw.
      'svelte/require-each-key': 'off',
      // The pages sit at the root of their own origin with no base path for resolve() to add.
      'svelte/no-navigation-without-resolve': 'off'
    }
  }
];
