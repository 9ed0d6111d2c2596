import { sveltekit } from '@sveltejs/kit/vite';
import { configDefaults, defineConfig } from 'vitest/config';
import { iconFont } from './icon-font.js';

/** @param {string} path */
const here = (path) => new URL(path, import.meta.url).pathname;

export default defineConfig({
  plugins: [iconFont({ sources: [here('routes'), here('lib'), here('app.html')] }), sveltekit()],
  test: {
    environment: 'jsdom',
    include: ['tests/**/*.test.js'],
    // The Chromium suite has a configuration of its own (tests/chromium/vitest.config.js).
    exclude: [...configDefaults.exclude, 'tests/chromium/**'],
    setupFiles: ['tests/setup.js']
  },
  resolve: process.env.VITEST ? { conditions: ['browser'] } : undefined
});
