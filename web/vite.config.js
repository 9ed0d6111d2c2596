import { sveltekit } from '@sveltejs/kit/vite';
import { defineConfig } from 'vite';
import { iconFont } from './icon-font.js';

export default defineConfig({
  plugins: [iconFont({ sources: ['routes', 'lib', 'app.html'].map((p) => new URL(p, import.meta.url).pathname) }), sveltekit()],
  test: {
    environment: 'jsdom',
    include: ['tests/**/*.test.js'],
    setupFiles: ['tests/setup.js']
  },
  resolve: process.env.VITEST ? { conditions: ['browser'] } : undefined
});
