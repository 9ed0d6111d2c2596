// A stand-in for the persistence module for the settings page tests (loaded through vi.mock):
// every setter call is recorded in `saves` as [key, copy of the value] and answers at once, with
// null, or rejected with `saveAnswers.failure` while a test sets one.
export const saveAnswers = { failure: null };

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
    setWaitWhileBusy: setter('wait-while-busy')
  };
}
