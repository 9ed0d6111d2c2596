import { defineConfig } from 'vitest/config';

// The built pages in Chromium (built-pages.js): run after the build, by `npm run test:chromium`.
export default defineConfig({
  test: {
    root: new URL('.', import.meta.url).pathname,
    include: ['*.test.js'],
    environment: 'node',
    // A browser start on a loaded machine can take a while; nothing here waits for a fixed time.
    testTimeout: 120_000,
    hookTimeout: 120_000
  }
});
