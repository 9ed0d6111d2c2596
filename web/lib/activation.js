// Controls with role "button" act on a click and on a key press that produces a character or
// Enter. WebKitGTK also raises key-press for Escape (and the browser may for other named keys),
// so the key is checked here, once for every control.

/** @param {KeyboardEvent} event */
export function isActivationKey(event) {
  return event.key === 'Enter' || [...event.key].length === 1;
}

/**
 * Event handlers to spread onto a control: `<div role="button" tabindex="0" {...activation(fn)}>`.
 * @param {(event: Event) => void} action
 */
export function activation(action) {
  return {
    onclick: action,
    /** @param {KeyboardEvent} event */
    onkeypress: (event) => {
      if (isActivationKey(event)) action(event);
    }
  };
}
