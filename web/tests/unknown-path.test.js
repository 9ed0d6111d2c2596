// The main route at a path that matches no route: a 404 the error hook writes to the console,
// as the router's own not-found error is.
import { afterEach, describe, expect, it, vi } from 'vitest';
import { load } from '../routes/+page.js';

describe('the main route elsewhere than at "/"', () => {
  afterEach(() => vi.restoreAllMocks());

  it.each([
    ['/', null],
    ['/no/such/page', 404],
    ['/index.html', 404]
  ])('at %s fails with %s', (path, status) => {
    const written = vi.spyOn(console, 'error').mockImplementation(() => {});
    let failure = null;
    try {
      load(/** @type {any} */ ({ url: new URL(path, 'zelo://localhost') }));
    } catch (thrown) {
      failure = thrown;
    }
    expect(failure?.status ?? null).toBe(status);
    expect(failure?.body?.message ?? null).toBe(status ? 'Not Found' : null);
    expect(written).toHaveBeenCalledTimes(status ? 1 : 0);
  });
});
