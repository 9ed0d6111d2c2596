// The countdown behind the Timer widget. It counts ticks of one repeating 1000 ms timer, not
// clock time: a late tick makes the cycle longer and nothing catches up.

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

export class Countdown {
  remainingSeconds = 0;
  running = true;
  /** @type {ReturnType<typeof setInterval> | undefined} */ intervalHandle = undefined;
  timeText = '';
  /** @type {TimerOption | undefined} the record that currentTimerOption holds now */
  option = undefined;

  /**
   * @param {{ expire: () => void, changed: () => void }} hooks `expire` when a cycle runs out;
   *   `changed` after every change of `timeText` or `running`.
   */
  constructor({ expire, changed }) {
    this.expire = expire;
    this.changed = changed;
  }

  /**
   * Follows currentTimerOption: every record set there, even the one already held, starts a cycle.
   * @param {TimerOption | undefined} option
   */
  follow(option) {
    this.option = option;
    if (!option || typeof option !== 'object') return;
    clearInterval(this.intervalHandle);
    this.remainingSeconds = option.time * 60;
    this.running = true;
    this.intervalHandle = setInterval(() => this.tick(option), 1000);
    this.changed();
  }

  /** @param {TimerOption} option the record whose cycle is running */
  tick(option) {
    this.timeText = formatRemaining(this.remainingSeconds);
    this.remainingSeconds -= 1;
    if (this.remainingSeconds < 0) {
      this.expire();
      this.remainingSeconds = option.time * 60;
    }
    this.changed();
  }

  /** Stop resets the cycle and shows its full length; start begins a full cycle. */
  toggle() {
    if (!this.option || typeof this.option !== 'object') return;
    this.remainingSeconds = this.option.time * 60;
    if (this.running) {
      clearInterval(this.intervalHandle);
      this.timeText = formatRemaining(this.remainingSeconds);
      this.running = false;
    } else {
      const option = this.option;
      this.intervalHandle = setInterval(() => this.tick(option), 1000);
      this.running = true;
    }
    this.changed();
  }

  /** Ends the repeating timer for good (the widget is being removed). */
  dispose() {
    clearInterval(this.intervalHandle);
  }
}
