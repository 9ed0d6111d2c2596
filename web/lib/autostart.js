// Start at login, as the host sees it: its own autostart entry, or the desktop's Background portal.
import { callHost } from './host-bridge.js';

/**
 * Whether Zelo Vay starts at login: true or false, or null when only the page's own record can
 * tell (the desktop's portal was asked, which says nothing afterwards).
 * @returns {Promise<boolean | null>}
 */
export const autostartInEffect = () => callHost('plugin:autostart|get');

/**
 * Turns start at login on or off; resolves with what is in effect then, rejects with the reason
 * it could not be changed.
 * @param {boolean} enabled
 * @returns {Promise<boolean>}
 */
export const requestAutostart = (enabled) => callHost('plugin:autostart|set', { enabled });
