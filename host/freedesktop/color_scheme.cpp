/*
 * Chooses between dark and light and builds the scripts that carry the choice into the page. One
 * function settles the portal's value against GTK's own choice, the other combines a dark
 * preference with the theme name. The first script replaces matchMedia and leaves a hook on window
 * that flips the stored value and notifies the lists handed out so far. The second script calls
 * that hook, and does nothing in a page where the first has not run.
 */
#include "host/freedesktop/color_scheme.h"

namespace zelo {

bool prefer_dark_theme(std::optional<uint32_t> color_scheme, bool gtk_own_choice) {
    if (color_scheme == 1u) return true;
    if (color_scheme == 2u) return false;
    return gtk_own_choice;
}

bool dark_appearance(bool prefer_dark_theme, std::string_view theme_name, std::optional<std::string_view> gtk_theme) {
    if (prefer_dark_theme) return true;
    const std::string_view name = gtk_theme ? *gtk_theme : theme_name;
    const bool from_variable = gtk_theme.has_value();
    // The ":dark" form counts only when the name came from the variable: "Adwaita:dark" is dark as
    // gtk_theme but not as theme_name, while "Yaru-dark" is dark as either.
    return name.ends_with("-dark") || name.ends_with("-Dark") || (from_variable && name.ends_with(":dark"));
}

std::string page_color_scheme_script(bool dark) {
    return std::string(R"js((() => {
  const query = /^\(\s*prefers-color-scheme\s*:\s*(dark|light)\s*\)$/;
  const lists = new Set();
  const matchMedia = window.matchMedia.bind(window);
  let dark = )js") +
           (dark ? "true" : "false") + R"js(;
  window.matchMedia = (text) => {
    const asked = query.exec(String(text).trim());
    if (!asked) return matchMedia(text);
    const list = new EventTarget();
    let onchange = null;
    Object.defineProperties(list, {
      media: { value: String(text) },
      matches: { get: () => dark === (asked[1] === 'dark') },
      onchange: { get: () => onchange, set: (f) => { onchange = f; } },
      addListener: { value: (f) => list.addEventListener('change', f) },
      removeListener: { value: (f) => list.removeEventListener('change', f) }
    });
    list.addEventListener('change', (event) => onchange?.call(list, event));
    lists.add(list);
    return list;
  };
  Object.defineProperty(window, '__zeloColorScheme', {
    value: (now) => {
      if (now === dark) return;
      dark = now;
      for (const list of lists)
        list.dispatchEvent(new MediaQueryListEvent('change', { matches: list.matches, media: list.media }));
    }
  });
})();)js";
}

std::string page_color_scheme_change(bool dark) {
    return std::string("window.__zeloColorScheme?.(") + (dark ? "true" : "false") + ");";
}

}  // namespace zelo
