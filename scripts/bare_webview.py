"""A bare WebKitGTK view for comparison with Zelo Vay: a 600x240 window with a page whose script
ticks once a second, hidden once the page has loaded, with the hidden-page timer throttling off
as in Zelo Vay, so that its 1 Hz script keeps running. It prints "ready" when hidden. What it
costs is what the web engine costs (plus the Python interpreter that drives it)."""

import gi

gi.require_version("Gtk", "3.0")
gi.require_version("WebKit2", "4.1")
from gi.repository import Gtk, WebKit2  # noqa: E402

PAGE = """<!doctype html><html><body><h1 id="left">15:00</h1><script>
let left = 900;
setInterval(() => { left -= 1; document.getElementById('left').textContent =
  Math.floor(left / 60) + ':' + String(left % 60).padStart(2, '0'); }, 1000);
</script></body></html>"""

view = WebKit2.WebView()
settings = view.get_settings()
features = settings.get_all_features()
for i in range(features.get_length()):
    if features.get(i).get_identifier() == "HiddenPageDOMTimerThrottling":
        settings.set_feature_enabled(features.get(i), False)
window = Gtk.Window(title="Bare web view")
window.set_default_size(600, 240)
window.add(view)
window.connect("destroy", Gtk.main_quit)


def loaded(_view, event):
    if event == WebKit2.LoadEvent.FINISHED:
        window.hide()
        print("ready", flush=True)


view.connect("load-changed", loaded)
view.load_html(PAGE, "about:blank")
window.show_all()
Gtk.main()
