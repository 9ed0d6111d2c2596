// Whether the settings page's edits reach the settings file. The setters' outcomes, and the
// store's own saves after a failure, arrive in the order the host carried them out, so the last
// one to settle says how things stand.
import { writable } from 'svelte/store';
import { followRetriedSaves } from '../persistent-store.js';

/** The store's error text of the latest failed save, or null once a save has gone through. */
export const saveFailure = writable(/** @type {string | null} */ (null));

let followingRetries = false;

// After a failed save the store keeps trying by itself; the one that goes through clears the
// failure, whichever page is shown then.
function clearOnRetriedSave() {
  if (followingRetries) return;
  followingRetries = true;
  followRetriedSaves(() => saveFailure.set(null)).catch(() => {
    followingRetries = false;
  });
}

/**
 * Follows one setter call: a failure shows its error text, a success clears it.
 * @param {Promise<unknown>} saving
 */
export function reportSave(saving) {
  saving.then(
    () => saveFailure.set(null),
    (error) => {
      saveFailure.set(String(error));
      clearOnRetriedSave();
    }
  );
}
