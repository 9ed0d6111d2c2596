// The main page is prerendered, so the engine can lay it out and paint it from the bootstrap page
// while the modules load. It must not be seen with the defaults, though: the bootstrap page keeps
// it out of the layout until the stored colours and question have been put on it, from
// the answers to the reads it sent at once (app.html). The Layout applies the same values again
// when it starts, through the view state, and from then on it alone keeps them.
//
// A page whose reads are not answered shows once the Layout is in the document (`endFirstLook`):
// from then on the Layout applies each answer itself.
//
// `showStoredLook` runs in the bootstrap page before any module: the build writes its source
// there (hooks.server.js), so it uses nothing but its parameters.

/**
 * What the first look needs of the view state and the theme.
 * @typedef {{
 *   themes: Record<string, { backgroundColor: string, fontColor: string }>,
 *   customColours: { backgroundColor: string, fontColor: string },
 *   messageLimit: number,
 *   headingId: string,
 *   sizes: { smallest: number, largest: number }
 * }} FirstLookSettings
 */

/**
 * Puts the stored colours and question on the prerendered page, then lets it be laid out, and
 * fits the question once the view has its size, as the page's script does (before the first
 * paint, which follows the view's sizing). A read that fails, or a value of the wrong shape,
 * leaves what the Layout would leave.
 * @param {Map<string, Promise<unknown>>} early the bootstrap page's reads, by [command, arguments]
 * @param {FirstLookSettings} settings
 * @param {typeof import('./question-fit.js').fitHeading} fitHeading
 */
export function showStoredLook(early, settings, fitHeading) {
  const root = document.documentElement;
  const read = (/** @type {string} */ key) =>
    early.get(JSON.stringify(['plugin:store|get', { path: '.settings.dat', key }])) ?? Promise.reject();
  const text = (/** @type {unknown} */ value) => (typeof value === 'string' ? value : null);
  // Not even laid out while it waits: the host shows the window once the page has a box.
  root.style.display = 'none';
  // Until the router runs, the engine would follow a link of the prerendered page as a new
  // document, which starts everything anew: a click on one is held and given again once the
  // router has started (endFirstLook).
  const holdLinkClick = (/** @type {MouseEvent} */ event) => {
    const link = event.target instanceof Element ? event.target.closest('a[href]') : null;
    if (!link) return;
    event.preventDefault();
    Object.assign(window, { __ZELO_HELD_LINK__: link });
  };
  document.addEventListener('click', holdLinkClick, true);
  Object.assign(window, { __ZELO_RELEASE_LINKS__: () => document.removeEventListener('click', holdLinkClick, true) });
  // At any other path the page is not the main page: the router puts its own in place of the
  // markup, and the Layout shows it once it is there.
  if (location.pathname !== '/') return;
  const keys = ['color-mode', 'custom-background-color', 'custom-font-color', 'message'];
  // The answers can come before the markup is parsed. Nor may the page be laid out before its
  // style sheets apply, or the window would show the view's bare background first: parsing ends
  // after they have loaded, since the router's bootstrap script after the markup waits for them.
  const parsed = new Promise((resolve) => {
    if (document.readyState === 'loading') document.addEventListener('DOMContentLoaded', resolve, { once: true });
    else resolve(undefined);
  });
  Promise.all([Promise.allSettled(keys.map(read)), parsed]).then(([answers]) => {
    const [mode, background, font, message] = answers.map((answer) =>
      answer.status === 'fulfilled' ? answer.value : undefined
    );
    const setColours = (/** @type {{ backgroundColor: string, fontColor: string }} */ pair) => {
      root.style.setProperty('--backgroundColor', pair.backgroundColor);
      root.style.setProperty('--fontColor', pair.fontColor);
    };
    if (answers[0].status === 'fulfilled') {
      const known = mode === 'custom' || Object.hasOwn(settings.themes, /** @type {string} */ (mode));
      const chosen = known ? mode : matchMedia('(prefers-color-scheme: dark)').matches ? 'dark' : 'light';
      if (chosen === 'custom') {
        setColours({
          backgroundColor: text(background) ?? settings.customColours.backgroundColor,
          fontColor: text(font) ?? settings.customColours.fontColor
        });
      } else {
        root.setAttribute('color-mode', /** @type {string} */ (chosen));
        setColours(settings.themes[/** @type {string} */ (chosen)]);
      }
    }
    const question = text(message);
    const heading = document.getElementById(settings.headingId);
    if (question !== null && heading?.firstChild) {
      const shown = Array.from(question).slice(0, settings.messageLimit).join('');
      document.title = shown;
      // The text node itself is changed: the page's script takes it over as it starts.
      heading.firstChild.nodeValue = shown;
    }
    root.style.removeProperty('display');
    const box = heading?.parentElement;
    if (!box?.parentElement) return;
    const sized = new ResizeObserver(() => {
      if (fitHeading(box, settings.sizes.smallest, settings.sizes.largest)) sized.disconnect();
    });
    sized.observe(box.parentElement);
  });
}

/**
 * Lets the page be laid out, whether or not the first look has had its answers, and gives the
 * router a link click held until it runs: it starts right after the first page is mounted.
 */
export function endFirstLook() {
  document.documentElement.style.removeProperty('display');
  const release = /** @type {(() => void) | undefined} */ (globalThis.__ZELO_RELEASE_LINKS__);
  if (!release) return;
  delete globalThis.__ZELO_RELEASE_LINKS__;
  setTimeout(() => {
    release();
    const link = /** @type {HTMLElement | undefined} */ (globalThis.__ZELO_HELD_LINK__);
    delete globalThis.__ZELO_HELD_LINK__;
    if (link?.isConnected) link.click();
  });
}
