// Shared set-up for the page tests.

// jsdom has no CSS.supports. This stand-in asks jsdom's own style parser, which knows colour
// names, hexadecimal and functional colours and refuses anything else; the browser's own answer is
// exercised by the end-to-end tests.
globalThis.CSS ??= /** @type {any} */ ({});
CSS.supports ??= (property, value) => {
  const style = document.createElement('div').style;
  style.setProperty(property, value);
  return style.getPropertyValue(property) !== '';
};
