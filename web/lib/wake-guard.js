// The countdown brings the window forward with the keyboard focus, possibly while the person is
// typing elsewhere; their next keystrokes must not hide the question before they have seen it.
// So for a short while after the page becomes visible or gets the focus, keys are not taken as
// an answer.

export const WAKE_QUIET_MS = 1000;

export function wakeGuard(now = () => performance.now()) {
  let wokeAt = -Infinity;
  return {
    /** The window has just become visible or active. */
    woke() {
      wokeAt = now();
    },
    /** Whether keys are still too early to count. */
    quiet() {
      return now() - wokeAt < WAKE_QUIET_MS;
    }
  };
}
