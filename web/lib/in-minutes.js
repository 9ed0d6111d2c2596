/** A countdown length in words, as the controls are named: "1 minute", "15 minutes". */
export const inMinutes = (/** @type {number} */ time) => `${time} ${time === 1 ? 'minute' : 'minutes'}`;
