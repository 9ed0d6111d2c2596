// Helpers for the settings page tests: the view state back at its defaults, and a record of
// every setter call (the setters are replaced by the tests' vi.mock of the persistence module).
import { colorMode, customBackgroundColor, customFontColor, message, timerOptions, currentTimerOption }
  from '../lib/runtime-store.js';

export const defaultTimerOptions = () => [
  { time: 10, isDefault: false },
  { time: 15, isDefault: true },
  { time: 20, isDefault: false },
  { time: 30, isDefault: false },
  { time: 45, isDefault: false },
  { time: 60, isDefault: false }
];

export function resetViewState() {
  colorMode.set('');
  customBackgroundColor.set('#121212');
  customFontColor.set('#f9f9f9');
  message.set('Zelo vay on task?');
  timerOptions.set(defaultTimerOptions());
  currentTimerOption.set(undefined);
}

/** A stand-in for the persistence module whose setters record their calls in `saves`. */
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
    setTimerOptions: setter('timer-opts')
  };
}
