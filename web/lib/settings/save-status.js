// Whether the settings page's edits reach the settings file. The setters' outcomes arrive in the
// order the host carried out their saves, so the last one to settle says how things stand.
import { writable } from 'svelte/store';

/** The store's error text of the latest failed save, or null once a save has gone through. */
export const saveFailure = writable(/** @type {string | null} */ (null));

/**
 * Follows one setter call: a failure shows its error text, a success clears it.
 * @param {Promise<unknown>} saving
 */
export function reportSave(saving) {
  saving.then(
    () => saveFailure.set(null),
    (error) => saveFailure.set(String(error))
  );
}
