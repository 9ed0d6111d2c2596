// When the countdown runs out while the window is hidden or behind other windows, the person is
// busy elsewhere: the page and the control the window last held were left, maybe long ago. The
// reminder then shows the main page with the question, and the keyboard focus rests on the
// question itself: a key there only answers it. Left on a field or a control, that key would
// write into the field or press the control (stopping the countdown for good). Nothing is lost
// by leaving the settings page: every edit there is saved as it is made. The question is what a
// screen reader speaks as the focus lands on it.
//
// A window the person is using (on screen and active) is left as it is, and so is one brought
// from behind other windows by the tray or a second start. Every show from hidden, whatever
// brought it (the start, the tray, a second start, the countdown), shows the main page with the
// focus on the question (followShows). A screen reader speaks each focus it hears of, even in a
// hidden window: so the focus moves to the question only once the window has the keyboard focus,
// and the reader speaks the question once, after the window's name. Until then nothing in a
// hidden window has the focus.

import { goto } from '$app/navigation';
import { followWindowOnScreen, windowOnScreen } from './host-bridge.js';

export const QUESTION_ID = 'question';
/** The question's heading, which names it. */
export const QUESTION_HEADING_ID = 'question-text';

/** @param {(path: string) => Promise<void>} navigate */
export async function turnToQuestion(navigate = goto) {
  if (windowOnScreen() && document.hasFocus()) return;
  if (location.pathname !== '/') await navigate('/');
  if (windowOnScreen()) focusQuestion();
  else leaveNothingFocused();
}

/** A hidden window keeps no control focused; the show gives the focus to the question. */
function leaveNothingFocused() {
  if (document.activeElement instanceof HTMLElement) document.activeElement.blur();
}

/** Puts the keyboard focus on the question, when the main page shows it; `again` gives it anew
 * when the question has it already, so that a screen reader hears of it. */
export function focusQuestion(again = false) {
  const question = document.getElementById(QUESTION_ID);
  if (again && question !== null && document.activeElement === question) question.blur();
  question?.focus({ preventScroll: true });
}

/** From now on each show from hidden turns the window to the question; returns the undoing.
 * @param {(path: string) => Promise<void>} navigate */
export function followShows(navigate = goto) {
  let shown = false;
  // Coming on screen is the window's own word, not the document's visibility: a web view may stay
  // visible while its window is hidden (the Windows host keeps it so, lest its timers be
  // throttled). Brought to the front while on screen, the window keeps its page and focus.
  let onScreenBefore = windowOnScreen();
  const onShowFromHidden = async () => {
    if (location.pathname !== '/') await navigate('/');
    // The window may have the keyboard focus already, or get it a moment later.
    shown = !document.hasFocus();
    if (shown) leaveNothingFocused();
    else focusQuestion(true);
  };
  const stopFollowing = followWindowOnScreen((onScreen) => {
    const fromHidden = onScreen && !onScreenBefore;
    onScreenBefore = onScreen;
    if (fromHidden) onShowFromHidden();
  });
  const onFocus = () => {
    if (!shown) return;
    shown = false;
    focusQuestion(true);
  };
  window.addEventListener('focus', onFocus);
  return () => {
    stopFollowing();
    window.removeEventListener('focus', onFocus);
  };
}
