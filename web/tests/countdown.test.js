// The countdown's arithmetic on a clock the test drives: timers that run on time, late, or not at
// all while the clock goes on, and a clock that jumps.
import { describe, expect, it } from 'vitest';
import { Countdown } from '../lib/countdown.js';

const S = 1000;

function fakeClock() {
  let now = 0;
  let timers = [];
  let nextId = 1;
  const earliest = (until) =>
    timers.filter((timer) => timer.at <= until).sort((a, b) => a.at - b.at || a.id - b.id)[0];
  const run = (timer, at) => {
    timers = timers.filter((t) => t !== timer);
    now = Math.max(now, at);
    timer.run();
  };
  return {
    now: () => now,
    setTimeout(run, ms) {
      timers.push({ id: nextId, at: now + ms, run });
      return nextId++;
    },
    clearTimeout(id) {
      timers = timers.filter((timer) => timer.id !== id);
    },
    /** When the pending timers are due. */
    pending: () => timers.map((timer) => timer.at),
    /** Moves the clock to `to`, running each timer `late` ms after it is due. */
    advance(to, late = 0) {
      for (let timer; (timer = earliest(to - late)); ) run(timer, timer.at + late);
      now = to;
    },
    /** The clock moves on and no timer runs: the page is stalled, or the clock jumps. */
    jump(ms) {
      now += ms;
    },
    /** The next timer runs now, whatever the clock says. */
    runNext() {
      const timer = earliest(Infinity);
      if (timer) run(timer, now);
    }
  };
}

function countdown({ minutes = 1, onScreen = true } = {}) {
  const clock = fakeClock();
  const expiries = [];
  const kept = [];
  const shown = [];
  const timer = new Countdown({
    expire: () => expiries.push(clock.now()),
    changed: () => shown.push([clock.now(), timer.timeText]),
    keep: (cycle) => kept.push(cycle),
    onScreen,
    clock
  });
  const option = { time: minutes, isDefault: true };
  return { clock, timer, option, expiries, kept, shown, textAt: (at) => shown.findLast(([t]) => t <= at)?.[1] };
}

describe('Countdown by its deadline', () => {
  it('on time: each whole second of the cycle once, 00:00 and the expiry at 61 s, the next cycle from there', () => {
    const { clock, timer, option, expiries, shown, textAt } = countdown();
    timer.follow(option);
    clock.advance(63 * S);
    const texts = shown.slice(1).map(([, text]) => text);
    expect(texts.slice(0, 3)).toEqual(['01:00', '00:59', '00:58']);
    expect(texts.slice(59)).toEqual(['00:01', '00:00', '01:00', '00:59']);
    expect(textAt(61.99 * S)).toBe('00:00');
    expect(new Set(texts.slice(0, 61)).size).toBe(61);
    expect(expiries).toEqual([61 * S]);
  });

  it('with every tick 5 s late, a cycle still ends 5 s after its deadline and shows the seconds left to it', () => {
    const { clock, timer, option, expiries, textAt } = countdown();
    timer.follow(option);
    clock.advance(140 * S, 5 * S);
    expect(textAt(6 * S)).toBe('00:55');
    expect(textAt(60 * S)).toBe('00:01');
    expect(expiries).toEqual([66 * S, 66 * S + 66 * S]);
  });

  it.each([
    ['the page stalled for 10 minutes', 10 * 60 * S],
    ['the clock jumped an hour ahead', 60 * 60 * S]
  ])('%s: the cycle that fell due expires once, at once, and the next begins then', (_, gap) => {
    const { clock, timer, option, expiries, textAt } = countdown();
    timer.follow(option);
    clock.advance(10 * S);
    clock.jump(gap);
    clock.runNext();
    const back = 10 * S + gap;
    expect(expiries).toEqual([back]);
    expect(textAt(back)).toBe('00:00');
    clock.advance(back + 61 * S);
    expect(expiries).toEqual([back, back + 61 * S]);
  });

  it('a clock that went back makes no cycle longer than its length from then', () => {
    const { clock, timer, option, expiries } = countdown();
    timer.follow(option);
    clock.advance(30 * S);
    clock.jump(-60 * 60 * S);
    clock.runNext();
    const back = clock.now();
    clock.advance(back + 61 * S);
    expect(expiries).toEqual([back + 61 * S]);
  });
});

describe('Countdown off screen', () => {
  it('keeps one timer, set to the deadline, and expires on time', () => {
    const { clock, timer, option, expiries } = countdown({ onScreen: false });
    timer.follow(option);
    expect(clock.pending()).toEqual([61 * S]);
    clock.advance(61 * S);
    expect(expiries).toEqual([61 * S]);
    expect(clock.pending()).toEqual([122 * S]);
  });

  it('on screen again, shows the seconds left at once and ticks each whole second of the cycle', () => {
    const { clock, timer, option, textAt } = countdown();
    timer.follow(option);
    clock.advance(2 * S);
    timer.setOnScreen(false);
    expect(clock.pending()).toEqual([61 * S]);
    clock.advance(20.4 * S);
    timer.setOnScreen(true);
    expect(textAt(20.4 * S)).toBe('00:41');
    expect(clock.pending()).toEqual([21 * S]);
  });

  it('brought on screen by its expiry, shows 00:00 for the first second and the full length after it', () => {
    const { clock, timer, option, expiries, textAt } = countdown({ onScreen: false });
    timer.follow(option);
    clock.advance(61 * S);
    clock.advance(61.05 * S);
    timer.setOnScreen(true);
    expect(textAt(61.05 * S)).toBe('00:00');
    clock.advance(62 * S);
    expect(textAt(62 * S)).toBe('01:00');
    expect(expiries).toEqual([61 * S]);
  });

  it('stopped, has no timer at all', () => {
    const { clock, timer, option } = countdown();
    timer.follow(option);
    timer.toggle();
    timer.setOnScreen(false);
    timer.setOnScreen(true);
    expect(clock.pending()).toEqual([]);
  });
});

describe('Countdown kept by the host', () => {
  it('tells each cycle as it begins, stops and starts again', () => {
    const { clock, timer, option, kept } = countdown({ minutes: 15 });
    timer.follow(option);
    clock.advance(901 * S);
    timer.toggle();
    timer.toggle();
    expect(kept).toEqual([
      { leftMs: 901 * S, minutes: 15 },
      { leftMs: 901 * S, minutes: 15 },
      { leftMs: null, minutes: 15 },
      { leftMs: 901 * S, minutes: 15 }
    ]);
  });

  it.each([
    ['goes on with the cycle the page before ran', { leftMs: 40.5 * S, minutes: 1 }, '00:41', [41.5 * S], true],
    ['expires at once when that cycle fell due meanwhile', { leftMs: 0, minutes: 1 }, '00:00', [1 * S], true],
    ['stays stopped when that countdown was stopped', { leftMs: null, minutes: 1 }, '01:00', [], false]
  ])('resumed: %s', (_, cycle, text, expiries, running) => {
    const resumed = countdown();
    resumed.clock.advance(1 * S);
    resumed.timer.follow(resumed.option, cycle);
    expect(resumed.textAt(1 * S)).toBe(text);
    expect(resumed.timer.running).toBe(running);
    resumed.clock.advance(50 * S);
    expect(resumed.expiries).toEqual(expiries);
  });
});
