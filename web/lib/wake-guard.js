// The countdown brings the window forward, possibly while the person is typing elsewhere; a key
// must not answer the question before they can have read it. So a key counts only when it was
// pressed at least a second after the window came on screen, judged by the time of the press
// (the key event's own time stamp), not by when the event reached the page: the desktop may hand
// over a key typed just before or after the window appeared a good while later.
import shared from './shared-constants.json';

export const WAKE_QUIET_MS = shared.pageQuietMs;
// A key event's time stamp lies in the past, and not by much. One outside these bounds (a
// synthetic event stamped 0, a desktop clock that is not the page's) is judged by its arrival.
const LONGEST_BELIEVED_DELAY_MS = 10_000;

/**
 * When a key event was pressed, on the performance.now() clock.
 * @param {Event} event
 * @param {number} now
 */
export function pressTime(event, now) {
  const stamp = event.timeStamp;
  const believable = Number.isFinite(stamp) && stamp > 0 && stamp <= now && now - stamp <= LONGEST_BELIEVED_DELAY_MS;
  return believable ? stamp : now;
}

/**
 * @param {() => number | null | undefined} onScreenSince when the window last came on screen, on
 *   the performance.now() clock; null while it is not on screen
 * @param {() => number} now
 */
export function wakeGuard(
  onScreenSince = () => globalThis.__ZELO__?.onScreenSince?.(),
  now = () => performance.now()
) {
  return {
    /**
     * Whether the key event answers the question.
     * @param {Event} event
     */
    answers(event) {
      const since = onScreenSince();
      if (since === null) return false;
      // A host that does not say when the window came on screen: the key counts.
      if (since === undefined) return true;
      return pressTime(event, now()) - since >= WAKE_QUIET_MS;
    }
  };
}
