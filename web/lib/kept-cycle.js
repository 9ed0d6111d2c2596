// The host keeps the cycle the countdown runs, so that a page loaded again after its web process
// ended goes on with it (see the host's countdown keeper). The page asks once at start; the
// first cycle the Timer begins takes the answer, when it is of that cycle's length.
import { callHost } from './host-bridge.js';

/** @typedef {import('./countdown.js').KeptCycle} KeptCycle */

/** @type {KeptCycle | null} */
let toResume = null;

/** @param {unknown} cycle */
function isKeptCycle(cycle) {
  if (!cycle || typeof cycle !== 'object') return false;
  const { leftMs, minutes } = /** @type {any} */ (cycle);
  return Number.isInteger(minutes) && minutes > 0 && (leftMs === null || (Number.isFinite(leftMs) && leftMs >= 0));
}

/** Tells the host the cycle that begins or stops now. */
export function keepCycle(/** @type {KeptCycle} */ cycle) {
  callHost('plugin:countdown|keep', cycle).catch(() => {});
}

/**
 * Asks the host for the cycle to go on with: one when this page replaces a page whose process
 * ended, none on a first start or a person's reload (or when the host cannot tell).
 * @returns {Promise<KeptCycle | null>}
 */
export async function loadKeptCycle() {
  const cycle = await callHost('plugin:countdown|resume').catch(() => null);
  toResume = isKeptCycle(cycle) ? /** @type {KeptCycle} */ (cycle) : null;
  return toResume;
}

/**
 * The kept cycle, for the first cycle of a length it matches; after that first cycle, none.
 * @param {import('./runtime-store.js').TimerOption | undefined} option
 */
export function takeKeptCycle(option) {
  if (!option || typeof option !== 'object') return null;
  const cycle = toResume;
  toResume = null;
  return cycle?.minutes === option.time ? cycle : null;
}
