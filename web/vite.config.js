import { sveltekit } from '@sveltejs/kit/vite';
import { defineConfig } from 'vitest/config';
import { iconFont } from './icon-font.js';

/** @param {string} path */
const here = (path) => new URL(path, import.meta.url).pathname;

export default defineConfig({
  plugins: [iconFont({ sources: [here('routes'), here('lib'), here('app.html')] }), sveltekit()],
  test: {
    environment: 'jsdom',
    include: ['tests/**/*.test.js'],
    setupFiles: ['tests/setup.js']
  },
  resolve: process.env.VITEST ? { conditions: ['browser'] } : undefined
});
