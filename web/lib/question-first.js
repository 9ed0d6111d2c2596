// When the countdown runs out while the window is hidden or behind other windows, the person is
// busy elsewhere: the page and the control the window last held were left, maybe long ago. The
// reminder then shows the main page with the question, and the keyboard focus rests on the
// question itself: a key there only answers it. Left on a field or a control, that key would
// write into the field or press the control (stopping the countdown for good). Nothing is lost
// by leaving the settings page: every edit there is saved as it is made. The question is what a
// screen reader speaks as the focus lands on it.
//
// A window the person is using (on screen and active) is left as it is. A show the person asks
// for (the tray, a second start) keeps the page they left; the main page puts the focus on the
// question whenever the window comes on screen from hidden, whatever brought it (+page.svelte).

import { goto } from '$app/navigation';
import { windowOnScreen } from './host-bridge.js';

export const QUESTION_ID = 'question';

/** @param {(path: string) => Promise<void>} navigate */
export async function turnToQuestion(navigate = goto) {
  if (windowOnScreen() && document.hasFocus()) return;
  if (location.pathname !== '/') await navigate('/');
  focusQuestion();
}

/** Puts the keyboard focus on the question, when the main page shows it. */
export function focusQuestion() {
  document.getElementById(QUESTION_ID)?.focus({ preventScroll: true });
}
