// A stand-in for the persistence module for the settings page tests (loaded through vi.mock):
// every setter call is recorded in `saves` as [key, copy of the value] and answers at once.
export function recordingStore(saves) {
  const setter = (key) => (value) => {
    saves.push([key, structuredClone(value)]);
    return Promise.resolve(null);
  };
  return {
    setColorMode: setter('color-mode'),
    setCustomBackgroundColor: setter('custom-background-color'),
    setCustomFontColor: setter('custom-font-color'),
    setMessage: setter('message'),
    setTimerOptions: setter('timer-opts'),
    setWaitWhileBusy: setter('wait-while-busy')
  };
}
