import { defineConfig } from 'vitest/config';

// The hidden page's timers (hidden-page.test.js): minutes long, so a CTest entry of its own that
// runs beside the others, by `npm run test:chromium-hidden`.
export default defineConfig({
  test: {
    root: new URL('.', import.meta.url).pathname,
    include: ['*.test.js'],
    environment: 'node',
    testTimeout: 15 * 60_000,
    hookTimeout: 120_000
  }
});
