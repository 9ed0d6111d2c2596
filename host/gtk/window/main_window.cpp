#include "host/gtk/window/main_window.h"

#ifdef GDK_WINDOWING_WAYLAND
#include <gdk/gdkwayland.h>
#endif

#include <utility>

#include "generated/shared_constants.h"
#include "host/base/fatal.h"
#include "host/base/loop_thread.h"
#include "host/base/start_steps.h"
#include "host/bridge/page_script.h"
#include "host/gtk/gtk3_compat.h"
#include "host/gtk/window/persons_desktop.h"
#include "host/gtk/window/server_time.h"
#include "host/gtk/window/view_accessibility.h"
#include "host/window/coming_forward.h"

namespace zelo::gtk {

template <>
struct InstanceType<WebKitWebView> {
    static GType get() { return WEBKIT_TYPE_WEB_VIEW; }
};

namespace {

GObjectPtr<GdkPixbuf> pixbuf_from(const IconImage& icon) {
    GBytes* bytes = g_bytes_new_static(icon.rgba.data(), icon.rgba.size());
    auto pixbuf = adopt(
        gdk_pixbuf_new_from_bytes(bytes, GDK_COLORSPACE_RGB, TRUE, 8, icon.width, icon.height, icon.width * 4));
    g_bytes_unref(bytes);
    return pixbuf;
}

bool dark_theme_preferred() {
    gboolean dark = FALSE;
    g_object_get(gtk_settings_get_default(), "gtk-application-prefer-dark-theme", &dark, nullptr);
    return dark;
}

MonitorInfo monitor_info(GdkMonitor* monitor) {
    GdkRectangle g;
    gdk_monitor_get_geometry(monitor, &g);
    const int scale = gdk_monitor_get_scale_factor(monitor);
    const char* model = gdk_monitor_get_model(monitor);
    return {model ? model : "", {g.x * scale, g.y * scale, g.width * scale, g.height * scale}, double(scale)};
}

bool is_wayland(GdkWindow* window) {
#ifdef GDK_WINDOWING_WAYLAND
    return window != nullptr && GDK_IS_WAYLAND_WINDOW(window);
#else
    return false;
#endif
}

// The time stamp for a request to the window manager: the X server's time (never asked of the
// window itself, which another client may have destroyed), or none on Wayland, where GTK asks the
// compositor with an activation token instead.
guint32 request_time(GdkWindow* window) {
    return gtk3::is_x11(window) ? server_time_now(gdk_window_get_display(window)) : GDK_CURRENT_TIME;
}

// Asks the window manager to activate the window as a pager would (source indication 2), which
// window managers honour even when they refuse an application's own request.
void request_activation_from_window_manager(GtkWindow* window) {
    GdkWindow* gdk_window = gtk_widget_get_window(GTK_WIDGET(window));
    if (!gtk3::is_x11(gdk_window)) return;
    GdkDisplay* display = gdk_window_get_display(gdk_window);
    Display* xdisplay = GDK_DISPLAY_XDISPLAY(display);
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = gtk3::x11_id(gdk_window);
    event.xclient.message_type = gdk_x11_get_xatom_by_name_for_display(display, "_NET_ACTIVE_WINDOW");
    event.xclient.format = 32;
    event.xclient.data.l[0] = 2;
    event.xclient.data.l[1] = request_time(gdk_window);
    XSendEvent(xdisplay, DefaultRootWindow(xdisplay), False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
    XFlush(xdisplay);
}

}  // namespace

MainWindow::MainWindow(const WindowOptions& options, const IconImage& icon, WebKitWebContext* context, Bridge& bridge)
    : label_(options.label) {
    window_.reset(GTK_WINDOW(g_object_ref_sink(gtk_window_new(GTK_WINDOW_TOPLEVEL))));
    gtk_window_set_title(window_.get(), std::string(options.title).c_str());
    gtk_window_set_default_size(window_.get(), options.width, options.height);
    gtk_window_set_resizable(window_.get(), options.resizable);
    gtk_window_set_decorated(window_.get(), options.decorations);
    gtk_window_set_deletable(window_.get(), options.closable);
    gtk3::set_skip_taskbar_and_pager(window_.get(), options.skip_taskbar);
    presence_.set_always_on_top(options.always_on_top);
    gtk3::set_focus_on_map(window_.get(), options.focused);
    // Tiling window managers (i3, sway) float a utility window at its own size and place instead
    // of stretching it over a tile. A dialog would float too, but mutter gives a dialog without a
    // parent a taskbar entry whatever the window asks for.
    gtk3::set_utility_type_hint(window_.get(), true);
    gtk3::set_icon(window_.get(), pixbuf_from(icon).get());

    page_ = std::make_unique<PageView>(label_, options.page, context, bridge, [this] { page_laid_out(); });
    WebKitWebView* view = page_->view();
    // Until the page paints, the window shows its background: the page's own, not GTK's grey.
    paint_background(std::string(dark_theme_preferred() ? shared::kDarkBackground : shared::kLightBackground));
    keep_focus_reports_in_page(view);
    gtk3::set_child(window_.get(), GTK_WIDGET(view));

    delete_handler_ = connect_signal<&MainWindow::on_delete>(window_.get(), "delete-event", this);
    destroy_handler_ = connect_signal<&MainWindow::on_destroy>(window_.get(), "destroy", this);
    map_handler_ = connect_signal<&MainWindow::on_map_event>(window_.get(), "map-event", this);
    unmap_handler_ = connect_signal<&MainWindow::on_unmap_event>(window_.get(), "unmap-event", this);
    draw_handler_ = connect_signal<&MainWindow::on_view_drawn>(view, "draw", this);
    active_handler_ = connect_signal<&MainWindow::on_active_changed>(window_.get(), "notify::is-active", this);
    foreign_destroy_watch_ = std::make_unique<ForeignDestroyWatch>(GTK_WIDGET(window_.get()),
                                                                   [this] { on_native_window_lost(); });
    page_->load();

    gtk_widget_realize(GTK_WIDGET(window_.get()));
    run_setup_hook();
    gtk_widget_show(GTK_WIDGET(view));
    // Mapped once the page shows something, or after the ceiling if it never says so.
    presence_.start(options.visible, options.focused);
}

void MainWindow::paint_background(const std::string& colour) {
    GdkRGBA rgba;
    gdk_rgba_parse(&rgba, colour.c_str());
    webkit_web_view_set_background_color(page_->view(), &rgba);
    const auto css = adopt(gtk_css_provider_new());
    const std::string rule = std::string("window { background-color: ") + colour + "; }";
    gtk_css_provider_load_from_data(css.get(), rule.c_str(), -1, nullptr);
    gtk_style_context_add_provider(gtk_widget_get_style_context(GTK_WIDGET(window_.get())),
                                   GTK_STYLE_PROVIDER(css.get()), GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
}

void MainWindow::page_laid_out() {
    mark_start_step("page_laid_out");
    presence_.page_laid_out();
}

// The quiet moment in which the page takes no key as an answer starts when the person can first
// see the page: the first time the view is drawn after the window was mapped.
gboolean MainWindow::on_map_event(GtkWidget*, GdkEvent*) {
    if (const auto at = std::exchange(place_when_mapped_, std::nullopt)) gtk3::move(window_.get(), at->x, at->y);
    presence_.mapped();
    gtk_widget_queue_draw(GTK_WIDGET(page_->view()));
    return FALSE;
}

gboolean MainWindow::on_view_drawn(GtkWidget*, cairo_t*) {
    presence_.first_drawn();
    return FALSE;
}

gboolean MainWindow::on_unmap_event(GtkWidget*, GdkEvent*) {
    presence_.unmapped();
    return FALSE;
}

void MainWindow::on_active_changed(GObject*, GParamSpec*) {
    presence_.active_changed(gtk_window_is_active(window_.get()));
}

void MainWindow::tell_page_on_screen(bool on_screen) {
    if (page_) page_->run_script(window_on_screen_script(on_screen));
}

MainWindow::~MainWindow() {
    if (window_.get()) forget_window();
}

// Every handler that points at this object goes with the window, the page's messages included.
void MainWindow::forget_window() {
    page_.reset();
    delete_handler_.disconnect();
    destroy_handler_.disconnect();
    map_handler_.disconnect();
    unmap_handler_.disconnect();
    draw_handler_.disconnect();
    active_handler_.disconnect();
    foreign_destroy_watch_.reset();
    GObjectPtr<GtkWindow> window = std::move(window_);
    gtk3::destroy(GTK_WIDGET(window.get()));
}

void MainWindow::run_setup_hook() {
    GdkWindow* gdk_window = native();
    // On Wayland the compositor places every window itself.
    if (is_wayland(gdk_window)) return;
    if (!gtk3::is_x11(gdk_window)) fatal("Unsupported platform!", "the window is neither an X11 nor a Wayland window");
    // The frame-shadow extension of other platforms has no counterpart here.
    presence_.place_where_person_works();
}

std::optional<PersonsDesktop> MainWindow::read_persons_desktop() {
    GdkWindow* gdk_window = native();
    if (!gtk3::is_x11(gdk_window)) return std::nullopt;  // on Wayland the compositor places every window
    return gtk::read_persons_desktop(gdk_window);
}

Rect MainWindow::frame() {
    const int s = scale();
    Point at = hidden_at_.value_or(Point{});
    if (!hidden_at_ || is_visible()) gtk3::position(window_.get(), &at.x, &at.y);
    int width, height;
    gtk3::size(window_.get(), &width, &height);
    return {at.x * s, at.y * s, width * s, height * s};
}

void MainWindow::put_at(Point at) {
    place({at.x / scale(), at.y / scale()});
    gtk_widget_queue_draw(GTK_WIDGET(window_.get()));
}

void MainWindow::place(Point at) {
    gtk3::move(window_.get(), at.x, at.y);
    if (!gtk_widget_get_mapped(GTK_WIDGET(window_.get()))) place_when_mapped_ = at;
}

// A tiling window manager that floats the window can shift it by the title bar and border it
// would have drawn, though the window asks for none (i3 does, each time the window is mapped):
// once mapped, the window is moved again to where it was put.

void MainWindow::use_taskbar_instead_of_tray(bool enabled, std::function<void()> end_process) {
    assert_loop_thread();
    presence_.use_taskbar_instead_of_tray(enabled, std::move(end_process));
}

void MainWindow::taskbar_entry(bool present) {
    gtk3::set_skip_taskbar_and_pager(window_.get(), !present);
    // mutter, and so GNOME, lists no utility window in its overview, dash or Alt+Tab, whatever
    // the window's hints say: a window that needs an entry is an ordinary one while it does.
    gtk3::set_utility_type_hint(window_.get(), !present);
}

// Closing the window that ends the program lets GTK destroy it.
gboolean MainWindow::on_delete(GtkWidget*, GdkEvent*) { return presence_.close_requested() ? FALSE : TRUE; }

// Another client destroyed the native window, and the watch has taken the widget down. Without a
// tray icon that is the close command; with one, the window is hidden, as after closing, and gets
// a new native window, while the page and its countdown go on in the same web view.
void MainWindow::on_native_window_lost() {
    if (!presence_.native_window_lost()) return;
    hidden_at_.reset();
    gtk_widget_realize(GTK_WIDGET(window_.get()));
    presence_.place_where_person_works();
}

void MainWindow::on_destroy(GtkWidget*) {
    presence_.destroyed();
    forget_window();  // destroying a window in its "destroy" handler does nothing more
}

GdkWindowState MainWindow::state() { return native() ? gdk_window_get_state(native()) : GdkWindowState(0); }

GdkRectangle MainWindow::frame_extents() {
    GdkRectangle frame{};
    if (native()) gdk_window_get_frame_extents(native(), &frame);
    return frame;
}

double MainWindow::scale_factor() { return scale(); }

Point MainWindow::inner_position() {
    int x = 0, y = 0;
    if (native()) gdk_window_get_origin(native(), &x, &y);
    return {x * scale(), y * scale()};
}

Point MainWindow::outer_position() {
    const GdkRectangle f = frame_extents();
    return {f.x * scale(), f.y * scale()};
}

Size MainWindow::inner_size() {
    int width, height;
    gtk3::size(window_.get(), &width, &height);
    return {width * scale(), height * scale()};
}

Size MainWindow::outer_size() {
    const GdkRectangle f = frame_extents();
    return {f.width * scale(), f.height * scale()};
}

bool MainWindow::is_fullscreen() { return state() & GDK_WINDOW_STATE_FULLSCREEN; }
bool MainWindow::is_minimized() { return state() & GDK_WINDOW_STATE_ICONIFIED; }
bool MainWindow::is_maximized() { return gtk_window_is_maximized(window_.get()); }
bool MainWindow::is_focused() { return gtk_window_is_active(window_.get()); }
bool MainWindow::is_decorated() { return gtk_window_get_decorated(window_.get()); }
bool MainWindow::is_resizable() { return gtk_window_get_resizable(window_.get()); }
bool MainWindow::is_maximizable() { return gtk_window_get_resizable(window_.get()); }
bool MainWindow::is_minimizable() { return true; }
bool MainWindow::is_closable() { return gtk_window_get_deletable(window_.get()); }
bool MainWindow::is_visible() { return gtk_widget_get_visible(GTK_WIDGET(window_.get())); }
std::string MainWindow::title() {
    return gtk_window_get_title(window_.get()) ? gtk_window_get_title(window_.get()) : "";
}

std::optional<MonitorInfo> MainWindow::current_monitor() {
    GdkWindow* gdk_window = native();
    if (!gdk_window) return std::nullopt;
    GdkMonitor* monitor = gdk_display_get_monitor_at_window(gdk_window_get_display(gdk_window), gdk_window);
    if (!monitor) return std::nullopt;
    return monitor_info(monitor);
}

std::optional<MonitorInfo> MainWindow::primary_monitor() {
    GdkMonitor* monitor = gdk_display_get_primary_monitor(gtk_widget_get_display(GTK_WIDGET(window_.get())));
    if (!monitor) return std::nullopt;
    return monitor_info(monitor);
}

std::vector<MonitorInfo> MainWindow::available_monitors() {
    GdkDisplay* display = gtk_widget_get_display(GTK_WIDGET(window_.get()));
    const int count = gdk_display_get_n_monitors(display);
    std::vector<MonitorInfo> monitors;
    monitors.reserve(count);
    for (int i = 0; i < count; ++i) monitors.push_back(monitor_info(gdk_display_get_monitor(display, i)));
    return monitors;
}

std::optional<std::string> MainWindow::theme() {
    gboolean prefer_dark = FALSE;
    g_object_get(gtk_settings_get_default(), "gtk-application-prefer-dark-theme", &prefer_dark, nullptr);
    return prefer_dark ? "dark" : "light";
}

void MainWindow::request_user_attention(bool) { gtk3::set_urgent(window_.get()); }
void MainWindow::set_resizable(bool resizable) { gtk_window_set_resizable(window_.get(), resizable); }
void MainWindow::maximize() { gtk_window_maximize(window_.get()); }
void MainWindow::unmaximize() { gtk_window_unmaximize(window_.get()); }
void MainWindow::minimize() { gtk3::minimize(window_.get()); }
void MainWindow::unminimize() { gtk3::unminimize(window_.get()); }
void MainWindow::show() {
    assert_loop_thread();
    presence_.show();
}
void MainWindow::hide() {
    assert_loop_thread();
    presence_.hide();
}
void MainWindow::close() { gtk_window_close(window_.get()); }
void MainWindow::set_always_on_top(bool on_top) { presence_.set_always_on_top(on_top); }
void MainWindow::set_size(Size size) { gtk3::resize(window_.get(), size.width / scale(), size.height / scale()); }
void MainWindow::set_position(Point position) {
    // A window put somewhere by its page is kept there as one the person dragged.
    hidden_at_.reset();
    presence_.moved_by_person();
    place({position.x / scale(), position.y / scale()});
}
void MainWindow::focus() {
    assert_loop_thread();
    presence_.focus();
}
void MainWindow::show_without_focus() {
    assert_loop_thread();
    presence_.show_without_focus();
}
std::optional<std::chrono::milliseconds> MainWindow::shown_for() { return presence_.shown_for(); }

bool MainWindow::shown() { return gtk_widget_get_visible(GTK_WIDGET(window_.get())); }
bool MainWindow::minimized() { return state() & GDK_WINDOW_STATE_ICONIFIED; }
bool MainWindow::active() { return gtk_window_is_active(window_.get()); }
bool MainWindow::maximized() { return gtk_window_is_maximized(window_.get()); }

void MainWindow::map(bool activate) {
    // Without activation: mapped with the window manager told not to give it the focus (a user
    // time of 0).
    gtk3::set_focus_on_map(window_.get(), activate);
    gtk_widget_show(GTK_WIDGET(window_.get()));
}

void MainWindow::unmap() {
    if (gtk_widget_get_visible(GTK_WIDGET(window_.get()))) {
        Point at{};
        gtk3::position(window_.get(), &at.x, &at.y);
        hidden_at_ = at;
    }
    gtk_widget_hide(GTK_WIDGET(window_.get()));
}

void MainWindow::request_activation() {
    gtk_window_present_with_time(window_.get(), request_time(native()));
    // The window manager answers asynchronously: look again shortly, and ask it directly once.
    g_timeout_add(
        150,
        [](gpointer data) -> gboolean {
            auto* window = GTK_WINDOW(data);
            // Minimized since: asking the window manager now would restore it.
            GdkWindow* native = gtk_widget_get_window(GTK_WIDGET(window));
            const bool minimized = native && (gdk_window_get_state(native) & GDK_WINDOW_STATE_ICONIFIED);
            if (gtk_widget_get_visible(GTK_WIDGET(window)) && !minimized) {
                // mutter maps a utility window below the window that has the focus, even when it
                // hands it the focus at once; the window that has the focus may raise itself.
                if (gtk_window_is_active(window)) {
                    if (native) gdk_window_raise(native);
                } else {
                    request_activation_from_window_manager(window);
                }
            }
            g_object_unref(window);
            return G_SOURCE_REMOVE;
        },
        g_object_ref(window_.get()));
}

void MainWindow::keep_above(bool above) { gtk3::set_keep_above(window_.get(), above); }

void MainWindow::start_dragging() {
    GdkWindow* gdk_window = native();
    if (!gdk_window) return;
    GdkSeat* seat = gdk_display_get_default_seat(gdk_window_get_display(gdk_window));
    GdkDevice* pointer = gdk_seat_get_pointer(seat);
    GdkModifierType mask;
    int x, y;
    gdk_window_get_device_position(gtk3::root_window(), pointer, &x, &y, &mask);
    // The page's message can arrive after a quick click has already ended; starting a move then
    // would leave the window following the pointer until the next click.
    if (!(mask & GDK_BUTTON1_MASK)) return;
    presence_.moved_by_person();
    gtk3::begin_move_drag(window_.get(), 1, x, y, request_time(gdk_window));
}

}  // namespace zelo::gtk
