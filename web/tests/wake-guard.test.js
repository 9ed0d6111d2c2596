import { describe, expect, it } from 'vitest';
import { wakeGuard } from '../lib/wake-guard.js';

/** A key event pressed at `stamp` on the performance.now() clock. */
function keyAt(stamp) {
  const event = new KeyboardEvent('keydown', { key: 'a' });
  Object.defineProperty(event, 'timeStamp', { value: stamp });
  return event;
}

describe('wake guard: a key answers only when pressed a second after the window came on screen', () => {
  it.each([
    // on screen since, pressed at, handled at, answers
    ['pressed a second after it came on screen', 5000, 6000, 6000, true],
    ['pressed just before the second was over', 5000, 5999, 5999, false],
    ['pressed in the quiet second, handled long after it', 5000, 5100, 7500, false],
    ['pressed before the window came on screen, handled after', 5000, 4900, 6500, false],
    ['pressed after the second, handled later still', 5000, 6200, 6400, true],
    ['stamped 0 (synthetic): judged by its arrival', 5000, 0, 6100, true],
    ['stamped 0 and arriving in the quiet second', 5000, 0, 5500, false],
    ['stamped in the future: judged by its arrival', 5000, 9000, 5500, false],
    ['stamped from another clock, hours off: judged by its arrival', 20_000_000, 100, 20_001_500, true]
  ])('%s', (_, since, stamp, now, answers) => {
    const guard = wakeGuard(() => since, () => now);
    expect(guard.answers(keyAt(stamp))).toBe(answers);
  });

  it('no key answers while the window is not on screen, any key where the host does not say', () => {
    expect(wakeGuard(() => null, () => 60_000).answers(keyAt(59_000))).toBe(false);
    expect(wakeGuard(() => undefined, () => 60_000).answers(keyAt(59_999))).toBe(true);
  });
});
