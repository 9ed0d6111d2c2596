// A stand-in for the persistence module for the settings page tests (loaded through vi.mock):
// every setter call is recorded in `saves` as [key, copy of the value] and answers at once, with
// null, or rejected with `saveAnswers.failure` while a test sets one; `retriedSaves` stands for
// the store's own saves after a failure.
export const saveAnswers = { failure: null };

/** The page's listeners to the store's own saves after a failure; `succeed` tells them of one. */
export const retriedSaves = {
  listeners: [],
  succeed() {
    for (const saved of this.listeners) saved();
  }
};

export function recordingStore(saves) {
  const setter = (key) => (value) => {
    saves.push([key, structuredClone(value)]);
    return saveAnswers.failure === null ? Promise.resolve(null) : Promise.reject(saveAnswers.failure);
  };
  return {
    setColorMode: setter('color-mode'),
    setCustomBackgroundColor: setter('custom-background-color'),
    setCustomFontColor: setter('custom-font-color'),
    setMessage: setter('message'),
    setTimerOptions: setter('timer-opts'),
    getStartAtLogin: () => Promise.resolve(null),
    setStartAtLogin: setter('start-at-login'),
    setWaitWhileBusy: setter('wait-while-busy'),
    followRetriedSaves: (saved) => {
      retriedSaves.listeners.push(saved);
      return Promise.resolve(() => {});
    }
  };
}
