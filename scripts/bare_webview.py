"""A bare WebKitGTK view for comparison with Zelo Vay: a 600x240 window with a page whose script
ticks once a second, hidden once the page has loaded, with the hidden-page timer throttling off
as in Zelo Vay, so that its 1 Hz script keeps running. It prints "ready" when hidden. What it
costs is what the web engine costs (plus the Python interpreter that drives it).

With a folder as its argument it shows the pages in that folder instead, served the way Zelo Vay
serves its own (zelo://localhost), but without the program's bridge: what the pages cost in the
engine, next to the page above."""

import mimetypes
import sys
from pathlib import Path

import gi

gi.require_version("Gtk", "3.0")
gi.require_version("WebKit2", "4.1")
from gi.repository import Gio, GLib, Gtk, WebKit2  # noqa: E402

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


def serve_from(folder):
    folder = folder.resolve()

    def serve(request):
        path = (folder / (request.get_path().lstrip("/") or "index.html")).resolve()
        if not path.is_relative_to(folder) or not path.is_file():
            path = folder / "index.html"
        data = path.read_bytes()
        request.finish(Gio.MemoryInputStream.new_from_bytes(GLib.Bytes.new(data)), len(data),
                       mimetypes.guess_type(path.name)[0] or "text/html")
    return serve


view.connect("load-changed", loaded)
if len(sys.argv) > 1:
    view.get_context().register_uri_scheme("zelo", serve_from(Path(sys.argv[1])))
    view.load_uri("zelo://localhost/")
else:
    view.load_html(PAGE, "about:blank")
window.show_all()
Gtk.main()
