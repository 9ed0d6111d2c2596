// The countdown behind the Timer widget. A cycle of N minutes lasts N × 60 + 1 seconds and ends at
// a deadline on the page's monotonic clock (performance.now()), fixed when the cycle begins; each
// tick shows the whole seconds left to it. A tick that comes late, or a page that did not run for
// a while (a stalled or throttled engine, a loaded machine), therefore never makes a cycle longer:
// a cycle whose deadline passed meanwhile ends as soon as the page runs again, and the next one
// begins at that moment.
//
// While the window is on screen a tick comes at each whole second of the cycle. While it is off
// screen nobody sees the text, so the only timer is the one set to the deadline.

const SECOND = 1000;

/**
 * The text of a number of seconds: "15:00", "00:59", "1:05:09".
 * @param {number} s
 */
export function formatRemaining(s) {
  const hours = Math.floor(s / 3600);
  const minutes = Math.floor((s % 3600) / 60);
  const seconds = (s % 3600) % 60;
  const twoDigits = (n) => (n < 10 ? '0' : '') + n;
  return (hours < 1 ? '' : `${hours}:`) + twoDigits(minutes) + ':' + twoDigits(seconds);
}

/** @typedef {import('./runtime-store.js').TimerOption} TimerOption */
/**
 * A cycle as the host keeps it: milliseconds left to its deadline (null while stopped) and its
 * length in minutes.
 * @typedef {{ leftMs: number | null, minutes: number }} KeptCycle
 */
/**
 * @typedef {object} Clock
 * @property {() => number} now
 * @property {(run: () => void, ms: number) => unknown} setTimeout
 * @property {(handle: unknown) => void} clearTimeout
 */

/** @type {Clock} the page's own, looked up at each use */
const pageClock = {
  now: () => performance.now(),
  setTimeout: (run, ms) => setTimeout(run, ms),
  clearTimeout: (handle) => clearTimeout(/** @type {any} */ (handle))
};

export class Countdown {
  running = true;
  timeText = '';
  /** @type {TimerOption | undefined} the record that currentTimerOption holds now */
  option = undefined;
  /** When the running cycle began and when it ends, on the clock. */
  begun = 0;
  deadline = 0;
  /** @type {unknown} the one timer there is: the next tick's, or the deadline's */
  timer = undefined;

  /**
   * @param {object} hooks
   * @param {() => void} hooks.expire when a cycle runs out
   * @param {() => void} hooks.changed after every change of `timeText` or `running`
   * @param {(cycle: KeptCycle) => void} [hooks.keep] told of every cycle as it begins or stops
   * @param {boolean} [hooks.onScreen] whether the window shows the page now
   * @param {Clock} [hooks.clock]
   */
  constructor({ expire, changed, keep = () => {}, onScreen = true, clock = pageClock }) {
    this.expire = expire;
    this.changed = changed;
    this.keep = keep;
    this.onScreen = onScreen;
    this.clock = clock;
  }

  /**
   * Follows currentTimerOption: every record set there, even the one already held, starts a
   * cycle, or goes on with `kept`, the cycle of that length that a page before this one ran.
   * @param {TimerOption | undefined} option
   * @param {KeptCycle | null} [kept]
   */
  follow(option, kept = null) {
    this.option = option;
    if (!option || typeof option !== 'object') return;
    if (kept?.leftMs === null) return this.stop();
    this.running = true;
    if (!kept) {
      this.begin(this.clock.now());
      this.changed();
      return;
    }
    this.deadline = this.clock.now() + Math.min(kept.leftMs, this.cycleMs());
    this.begun = this.deadline - this.cycleMs();
    this.tick();
  }

  /** Stop resets the cycle and shows its full length; start begins a full cycle. */
  toggle() {
    if (!this.option || typeof this.option !== 'object') return;
    if (this.running) return this.stop();
    this.running = true;
    this.begin(this.clock.now());
    this.changed();
  }

  /**
   * The window came on screen (the ticks come back at once, with the text of this moment) or
   * went off it.
   * @param {boolean} onScreen
   */
  setOnScreen(onScreen) {
    this.onScreen = onScreen;
    if (!this.running) {
      if (onScreen) this.changed();
    } else if (onScreen) {
      this.tick();
    } else {
      this.schedule();
    }
  }

  /** Ends the timer for good (the widget is being removed). */
  dispose() {
    this.clock.clearTimeout(this.timer);
  }

  /** @private */
  cycleMs() {
    return (/** @type {TimerOption} */ (this.option).time * 60 + 1) * SECOND;
  }

  /** @private */
  stop() {
    this.clock.clearTimeout(this.timer);
    this.running = false;
    this.timeText = formatRemaining(/** @type {TimerOption} */ (this.option).time * 60);
    this.keep({ leftMs: null, minutes: /** @type {TimerOption} */ (this.option).time });
    this.changed();
  }

  /**
   * A cycle of the current option's length begins at `at`; the text stays as it is for its first
   * second.
   * @private
   * @param {number} at
   */
  begin(at) {
    this.begun = at;
    this.deadline = at + this.cycleMs();
    this.keep({ leftMs: this.deadline - this.clock.now(), minutes: /** @type {TimerOption} */ (this.option).time });
    this.schedule();
  }

  /** @private */
  tick() {
    const now = this.clock.now();
    if (now >= this.deadline) {
      this.timeText = formatRemaining(0);
      this.expire();
      this.begin(now);
    } else if (now < this.begun) {
      // A clock that went back: no cycle lasts longer than its length from now.
      this.begin(now);
    } else {
      if (now - this.begun >= SECOND) this.timeText = formatRemaining(Math.ceil((this.deadline - now) / SECOND));
      this.schedule();
    }
    this.changed();
  }

  /**
   * Sets the one timer: to the next whole second of the cycle while on screen, else to its end.
   * @private
   */
  schedule() {
    this.clock.clearTimeout(this.timer);
    const now = this.clock.now();
    const nextSecond = this.begun + (Math.floor((now - this.begun) / SECOND) + 1) * SECOND;
    const at = this.onScreen ? Math.min(nextSecond, this.deadline) : this.deadline;
    this.timer = this.clock.setTimeout(() => this.tick(), Math.max(0, at - now));
  }
}
