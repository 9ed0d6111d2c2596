/*
 * Builds the script text that the host runs in the page. The template returns early when the
 * bridge is already there or the document is of another origin. A call from the page registers two
 * functions on window under random numbers and posts the command with both numbers as JSON;
 * whichever of the two is called first removes both and settles the promise. Event handlers are
 * kept by event name and by the id that the listen command answered, and dispatch() calls a copy
 * of the list, so a handler may unlisten while it runs.
 */
#include "host/bridge/page_script.h"

#include "host/base/json.h"

namespace zelo {
namespace {

// LABEL, CHANNEL, SHOWN_CHANNEL, DRAG_ATTRIBUTE and ORIGIN are replaced with JSON strings,
// POST_MESSAGE with the engine's function.
constexpr std::string_view kTemplate = R"JS((() => {
  if (window.__ZELO__ || !`${document.URL}/`.startsWith(`${ORIGIN}/`)) return;
  const label = LABEL;
  const postMessage = POST_MESSAGE;

  // Registers a one-shot function under a fresh random 32-bit id on the global object.
  function register(fn) {
    let id;
    do {
      id = window.crypto.getRandomValues(new Uint32Array(1))[0];
    } while (Object.prototype.hasOwnProperty.call(window, `_${id}`));
    Object.defineProperty(window, `_${id}`, { value: fn, configurable: true, writable: false });
    return id;
  }

  function invoke(cmd, args = {}) {
    return new Promise((resolve, reject) => {
      const settle = (done) => (value) => {
        delete window[`_${callback}`];
        delete window[`_${error}`];
        done(value);
      };
      const callback = register(settle(resolve));
      const error = register(settle(reject));
      postMessage(CHANNEL, JSON.stringify({ ...args, cmd, callback, error }));
    });
  }

  const listeners = new Map();
  async function listen(event, handler) {
    const eventId = await invoke('plugin:event|listen', { event });
    if (!listeners.has(event)) listeners.set(event, new Map());
    listeners.get(event).set(eventId, handler);
    return () => {
      listeners.get(event)?.delete(eventId);
      return invoke('plugin:event|unlisten', { event, eventId });
    };
  }
  function dispatch(message) {
    for (const handler of [...(listeners.get(message.event)?.values() ?? [])]) handler(message);
  }

  // A primary-button press on an element that itself bears the drag attribute moves the window;
  // the second press of a double click maximizes or restores it.
  document.addEventListener('mousedown', (event) => {
    const target = event.target;
    if (!(target instanceof Element) || !target.hasAttribute(DRAG_ATTRIBUTE) || event.buttons !== 1) return;
    event.preventDefault();
    event.stopImmediatePropagation();
    const operation = event.detail === 2 ? 'internalToggleMaximize' : 'startDragging';
    invoke(`plugin:window|${operation}`, { label }).catch(() => {});
  });

  // Tells the host once the page's shell has been laid out (an element in the body has a box):
  // it maps the window then, with the page in it. A page may well have no text to show, and one
  // written in its bootstrap page comes into the layout by a change of style.
  const laidOut = () =>
    [...(document.body?.getElementsByTagName('*') ?? [])].some((element) => {
      const box = element.getBoundingClientRect();
      return box.width > 0 && box.height > 0;
    });
  const shown = new MutationObserver(() => {
    if (!laidOut()) return;
    shown.disconnect();
    postMessage(SHOWN_CHANNEL, '');
  });
  shown.observe(document, { childList: true, subtree: true, characterData: true, attributes: true });

  // Since when the window shows this page to the person, on the performance.now() clock, or null
  // while it does not: the host says so when the window is first drawn after being mapped, when
  // it is brought to the front, and when it is unmapped. A page loaded into a window on screen
  // counts from its start. Each time the host says so, the page's watchers hear it.
  let onScreenSince = document.visibilityState === 'visible' ? performance.now() : null;
  const onScreenWatchers = new Set();
  function windowOnScreen(onScreen) {
    onScreenSince = onScreen ? performance.now() : null;
    for (const watcher of [...onScreenWatchers]) {
      try {
        watcher(onScreen);
      } catch (error) {
        console.error(error);
      }
    }
  }
  function watchOnScreen(watcher) {
    onScreenWatchers.add(watcher);
    return () => onScreenWatchers.delete(watcher);
  }

  // A file dropped on the window must not replace the page.
  for (const type of ['dragover', 'drop']) window.addEventListener(type, (event) => event.preventDefault());

  Object.defineProperty(window, '__ZELO__', {
    value: Object.freeze({
      invoke, listen, dispatch, label, windowOnScreen, watchOnScreen, onScreenSince: () => onScreenSince,
    }),
    configurable: false,
    writable: false,
  });
})();
)JS";

// Replaces each occurrence of `from` in place. `from` must not be empty: an empty text is found at
// every position, and the loop would never end.
void replace_all(std::string& text, std::string_view from, const std::string& to) {
    // The search goes on behind the inserted text, so a replacement that itself contains `from` is
    // not replaced again.
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

}  // namespace

// Fills the template by plain text replacement, one placeholder after another. Each pass also
// scans what earlier passes inserted, so the order of the calls below matters. Matching is
// case-sensitive: LABEL is replaced while the script's own `label` stays.
std::string page_bridge_script(std::string_view window_label, const PageEngine& engine) {
    std::string script(kTemplate);
    // Inserted as it is, without quotes, because it is script text for a function and not a
    // string. As it goes in first, a placeholder word inside it would be replaced by the later
    // passes.
    replace_all(script, "POST_MESSAGE", std::string(engine.post_message));
    replace_all(script, "ORIGIN", to_compact_text(std::string(engine.origin)));
    replace_all(script, "DRAG_ATTRIBUTE", to_compact_text(std::string(kDragRegionAttribute)));
    // Must come before CHANNEL, which is the tail of this placeholder: the other way round,
    // SHOWN_"zelo" would be left in the script and it would not parse.
    replace_all(script, "SHOWN_CHANNEL", to_compact_text(std::string(kPageShownChannel)));
    replace_all(script, "CHANNEL", to_compact_text(std::string(kMessageChannel)));
    // Goes in last, so a label that happens to contain another placeholder's name is left as it
    // is.
    replace_all(script, "LABEL", to_compact_text(std::string(window_label)));
    return script;
}

// The optional chaining makes the script do nothing in a page where the bridge was not installed,
// instead of throwing there.
std::string window_on_screen_script(bool on_screen) {
    return std::string("window.__ZELO__?.windowOnScreen?.(") + (on_screen ? "true" : "false") + ")";
}

}  // namespace zelo
