// Puts the page-wide view state back to its defaults between tests (the module is loaded once
// per test file, as once per page load).
import { get } from 'svelte/store';
import * as viewState from '../lib/runtime-store.js';

const defaults = Object.entries(viewState).map(([name, store]) => [store, structuredClone(get(store)), name]);

export function resetViewState() {
  for (const [store, value] of defaults) store.set(structuredClone(value));
}
