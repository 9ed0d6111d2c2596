#include "host/gtk/window/main_window.h"

#ifdef GDK_WINDOWING_WAYLAND
#include <gdk/gdkwayland.h>
#endif

#include <iostream>
#include <utility>

#include "host/base/fatal.h"
#include "host/base/guard.h"
#include "host/base/loop_thread.h"
#include "host/base/start_steps.h"
#include "host/bridge/assets.h"
#include "host/bridge/page_script.h"
#include "host/gtk/gtk3_compat.h"
#include "host/gtk/window/page_view_parts.h"
#include "host/gtk/window/persons_desktop.h"
#include "host/gtk/window/server_time.h"
#include "host/gtk/window/view_accessibility.h"
#include "host/window/coming_forward.h"

namespace zelo::gtk {

template <>
struct InstanceType<WebKitWebView> {
    static GType get() { return WEBKIT_TYPE_WEB_VIEW; }
};
template <>
struct InstanceType<WebKitUserContentManager> {
    static GType get() { return WEBKIT_TYPE_USER_CONTENT_MANAGER; }
};

namespace {

GObjectPtr<GdkPixbuf> pixbuf_from(const IconImage& icon) {
    GBytes* bytes = g_bytes_new_static(icon.rgba.data(), icon.rgba.size());
    auto pixbuf = adopt(
        gdk_pixbuf_new_from_bytes(bytes, GDK_COLORSPACE_RGB, TRUE, 8, icon.width, icon.height, icon.width * 4));
    g_bytes_unref(bytes);
    return pixbuf;
}

// The page's own background colours, dark and light.
constexpr const char* kDarkBackground = "#121212";
constexpr const char* kLightBackground = "#f9f9f9";
// A page that never says it shows something still gets its window mapped after this long.
constexpr guint kRevealCeilingMs = 2000;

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

// The web engine's own menu (Back, Reload, ...) has nothing for this page, and its Reload would
// restart the countdown. Opened by the Menu key, it would also outlive the window that the same
// key hides and keep the person's keys from their own window.
gboolean refuse_context_menu(WebKitWebView*, WebKitContextMenu*, GdkEvent*, WebKitHitTestResult*, gpointer) {
    return TRUE;
}

}  // namespace

MainWindow::MainWindow(const WindowOptions& options, const IconImage& icon, WebKitWebContext* context, Bridge& bridge)
    : label_(options.label), bridge_(bridge) {
    window_.reset(GTK_WINDOW(g_object_ref_sink(gtk_window_new(GTK_WINDOW_TOPLEVEL))));
    gtk_window_set_title(window_.get(), std::string(options.title).c_str());
    gtk_window_set_default_size(window_.get(), options.width, options.height);
    gtk_window_set_resizable(window_.get(), options.resizable);
    gtk_window_set_decorated(window_.get(), options.decorations);
    gtk_window_set_deletable(window_.get(), options.closable);
    gtk3::set_skip_taskbar_and_pager(window_.get(), options.skip_taskbar);
    gtk3::set_keep_above(window_.get(), options.always_on_top);
    gtk3::set_focus_on_map(window_.get(), options.focused);
    focused_on_map_ = options.focused;
    always_on_top_ = options.always_on_top;
    // Tiling window managers (i3, sway) float a utility window at its own size and place instead
    // of stretching it over a tile. A dialog would float too, but mutter gives a dialog without a
    // parent a taskbar entry whatever the window asks for.
    gtk3::set_utility_type_hint(window_.get());
    gtk3::set_icon(window_.get(), pixbuf_from(icon).get());

    content_ = adopt(new_page_content(label_));
    WebKitUserContentManager* content = content_.get();
    const std::string channel(kMessageChannel);
    message_handler_ = connect_signal<&MainWindow::on_script_message>(content,
                                                                      ("script-message-received::" + channel).c_str(),
                                                                      this);
    webkit_user_content_manager_register_script_message_handler(content, channel.c_str());
    const std::string shown_channel(kPageShownChannel);
    page_shown_handler_ = connect_signal<&MainWindow::on_page_shown>(
        content, ("script-message-received::" + shown_channel).c_str(), this);
    webkit_user_content_manager_register_script_message_handler(content, shown_channel.c_str());

    const auto settings = adopt(new_page_view_settings());
    view_ = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "user-content-manager", content,
                                         "settings", settings.get(), nullptr));
    color_scheme_ = std::make_unique<PageColorScheme>(content, view_);
    // Until the page paints, the window shows its background: the page's own, not GTK's grey.
    paint_background(dark_theme_preferred() ? kDarkBackground : kLightBackground);
    g_signal_connect(view_, "decide-policy", G_CALLBACK(on_decide_policy), nullptr);
    g_signal_connect(view_, "context-menu", G_CALLBACK(refuse_context_menu), nullptr);
    keep_focus_reports_in_page(view_);
    view_handler_ = connect_signal<&MainWindow::on_web_process_terminated>(view_, "web-process-terminated", this);
    gtk3::set_child(window_.get(), GTK_WIDGET(view_));

    delete_handler_ = connect_signal<&MainWindow::on_delete>(window_.get(), "delete-event", this);
    destroy_handler_ = connect_signal<&MainWindow::on_destroy>(window_.get(), "destroy", this);
    map_handler_ = connect_signal<&MainWindow::on_map_event>(window_.get(), "map-event", this);
    unmap_handler_ = connect_signal<&MainWindow::on_unmap_event>(window_.get(), "unmap-event", this);
    draw_handler_ = connect_signal<&MainWindow::on_view_drawn>(view_, "draw", this);
    active_handler_ = connect_signal<&MainWindow::on_active_changed>(window_.get(), "notify::is-active", this);
    foreign_destroy_watch_ = std::make_unique<ForeignDestroyWatch>(GTK_WIDGET(window_.get()),
                                                                   [this] { on_native_window_lost(); });
    bridge_.attach_page(label_, *this);

    // The page "index.html" is the origin's root; any other page is joined to it.
    const std::string page(options.page);
    page_uri_ = std::string(kAppOrigin) + "/" + (page == "index.html" ? "" : page);
    webkit_web_view_load_uri(view_, page_uri_.c_str());

    gtk_widget_realize(GTK_WIDGET(window_.get()));
    run_setup_hook();
    gtk_widget_show(GTK_WIDGET(view_));
    // Mapped once the page shows something, or after the ceiling if it never says so.
    if (options.visible) {
        focus_when_revealed_ = options.focused;
        reveal_timeout_ = g_timeout_add(kRevealCeilingMs, on_reveal_timeout, this);
    } else {
        revealed_ = true;
    }
}

void MainWindow::paint_background(const char* colour) {
    GdkRGBA rgba;
    gdk_rgba_parse(&rgba, colour);
    webkit_web_view_set_background_color(view_, &rgba);
    const auto css = adopt(gtk_css_provider_new());
    const std::string rule = std::string("window { background-color: ") + colour + "; }";
    gtk_css_provider_load_from_data(css.get(), rule.c_str(), -1, nullptr);
    gtk_style_context_add_provider(gtk_widget_get_style_context(GTK_WIDGET(window_.get())),
                                   GTK_STYLE_PROVIDER(css.get()), GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
}

void MainWindow::reveal() {
    if (revealed_) return;
    if (reveal_held_) {
        reveal_waiting_ = true;
        return;
    }
    revealed_ = true;
    if (reveal_timeout_ != 0) g_source_remove(reveal_timeout_);
    reveal_timeout_ = 0;
    gtk_widget_show(GTK_WIDGET(window_.get()));
    if (focus_when_revealed_) focus();
}

void MainWindow::release_reveal() {
    reveal_held_ = false;
    if (std::exchange(reveal_waiting_, false)) reveal();
}

void MainWindow::on_page_shown(WebKitUserContentManager*, WebKitJavascriptResult*) {
    mark_start_step("page_laid_out");
    reveal();
}

gboolean MainWindow::on_reveal_timeout(gpointer data) {
    auto* self = static_cast<MainWindow*>(data);
    self->reveal_timeout_ = 0;
    self->reveal();
    return G_SOURCE_REMOVE;
}

// The quiet moment in which the page takes no key as an answer starts when the person can first
// see the page: the first time the view is drawn after the window was mapped.
gboolean MainWindow::on_map_event(GtkWidget*, GdkEvent*) {
    if (const auto at = std::exchange(place_when_mapped_, std::nullopt)) gtk3::move(window_.get(), at->x, at->y);
    awaiting_first_draw_ = true;
    gtk_widget_queue_draw(GTK_WIDGET(view_));
    return FALSE;
}

gboolean MainWindow::on_view_drawn(GtkWidget*, cairo_t*) {
    if (std::exchange(awaiting_first_draw_, false)) {
        drawn_since_map_ = true;
        tell_page_on_screen(true);
    }
    return FALSE;
}

gboolean MainWindow::on_unmap_event(GtkWidget*, GdkEvent*) {
    awaiting_first_draw_ = drawn_since_map_ = false;
    tell_page_on_screen(false);
    return FALSE;
}

void MainWindow::on_active_changed(GObject*, GParamSpec*) {
    if (staying_above_ && gtk_window_is_active(window_.get())) stop_staying_above();
}

void MainWindow::tell_page_on_screen(bool on_screen) {
    on_screen_since_ = on_screen ? std::optional(std::chrono::steady_clock::now()) : std::nullopt;
    run_script(std::string("window.__ZELO__?.windowOnScreen?.(") + (on_screen ? "true" : "false") + ")");
}

void MainWindow::stop_staying_above() {
    staying_above_ = false;
    gtk3::set_keep_above(window_.get(), always_on_top_);
}

MainWindow::~MainWindow() {
    if (reveal_timeout_ != 0) g_source_remove(reveal_timeout_);
    if (window_.get()) {
        bridge_.detach_page(label_);
        forget_window();
    }
}

// Every handler that points at this object goes with the window, the page's messages included.
void MainWindow::forget_window() {
    color_scheme_.reset();
    message_handler_.disconnect();
    page_shown_handler_.disconnect();
    content_.reset();
    view_handler_.disconnect();
    delete_handler_.disconnect();
    destroy_handler_.disconnect();
    map_handler_.disconnect();
    unmap_handler_.disconnect();
    draw_handler_.disconnect();
    active_handler_.disconnect();
    foreign_destroy_watch_.reset();
    GObjectPtr<GtkWindow> window = std::move(window_);
    view_ = nullptr;
    gtk3::destroy(GTK_WIDGET(window.get()));
}

void MainWindow::run_setup_hook() {
    GdkWindow* gdk_window = native();
    // On Wayland the compositor places every window itself.
    if (is_wayland(gdk_window)) return;
    if (!gtk3::is_x11(gdk_window)) fatal("Unsupported platform!", "the window is neither an X11 nor a Wayland window");
    // The frame-shadow extension of other platforms has no counterpart here.
    place_where_person_works();
}

void MainWindow::place_where_person_works() {
    GdkWindow* gdk_window = native();
    if (!gtk3::is_x11(gdk_window)) return;  // on Wayland the compositor places every window
    if (is_maximized()) return;             // the window manager keeps it filling its monitor
    const int s = scale();
    Point at = hidden_at_.value_or(Point{});
    if (!hidden_at_ || is_visible()) gtk3::position(window_.get(), &at.x, &at.y);
    int width, height;
    gtk3::size(window_.get(), &width, &height);
    const Rect window{at.x * s, at.y * s, width * s, height * s};
    const auto wanted = position_coming_forward(read_persons_desktop(gdk_window), window, moved_by_person_);
    if (!wanted) fatal("Can't center window.", "no monitor is near the window");
    if (wanted->x != window.x || wanted->y != window.y) moved_by_person_ = false;
    place({wanted->x / s, wanted->y / s});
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
    gtk3::set_skip_taskbar_and_pager(window_.get(), !enabled);
    end_process_on_close_ = enabled ? std::move(end_process) : nullptr;
}

gboolean MainWindow::on_delete(GtkWidget*, GdkEvent*) {
    if (end_process_on_close_) {
        end_process_on_close_();
        return FALSE;
    }
    // The tray icon can bring the window back, and so can the countdown: closing only hides it,
    // as the page's cross does, and the page with its countdown goes on.
    hide();
    return TRUE;
}

// Another client destroyed the native window, and the watch has taken the widget down. Without a
// tray icon that is the close command; with one, the window is hidden, as after closing, and gets
// a new native window, while the page and its countdown go on in the same web view.
void MainWindow::on_native_window_lost() {
    if (end_process_on_close_) {
        end_process_on_close_();
        return;
    }
    revealed_ = true;
    hidden_at_.reset();
    moved_by_person_ = false;
    gtk_widget_realize(GTK_WIDGET(window_.get()));
    place_where_person_works();
}

void MainWindow::on_destroy(GtkWidget*) {
    bridge_.detach_page(label_);
    revealed_ = true;
    if (reveal_timeout_ != 0) g_source_remove(reveal_timeout_);
    reveal_timeout_ = 0;
    forget_window();  // destroying a window in its "destroy" handler does nothing more
}

gboolean MainWindow::on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                      gpointer) {
    if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) return FALSE;
    auto* action = webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
    const std::string_view target = uri ? uri : "";
    const bool inside = target == kAppOrigin ||
                        target.substr(0, kAppOrigin.size() + 1) == std::string(kAppOrigin) + "/";
    if (type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION && inside) return FALSE;
    webkit_policy_decision_ignore(decision);
    return TRUE;
}

// Whatever ended the page's web process (a crash, memory pressure, a page that asked for too
// much), the countdown lives in that page: load it again in a new one.
void MainWindow::on_web_process_terminated(WebKitWebView* view, WebKitWebProcessTerminationReason reason) {
    const char* cause = "ended by the host";
    if (reason == WEBKIT_WEB_PROCESS_CRASHED) cause = "crashed";
    if (reason == WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT) cause = "out of memory";
    std::cerr << "The page's web process ended (" << cause << "); loading the page again." << std::endl;
    if (page_lost_) run_guarded("lost page", page_lost_);
    webkit_web_view_load_uri(view, page_uri_.c_str());
}

void MainWindow::on_script_message(WebKitUserContentManager*, WebKitJavascriptResult* result) {
    JSCValue* value = webkit_javascript_result_get_js_value(result);
    if (!jsc_value_is_string(value)) {
        std::cerr << "ignored a page message that is not a string" << std::endl;
        return;
    }
    char* text = jsc_value_to_string(value);
    run_guarded("page message", [&] { bridge_.receive(label_, text); });
    g_free(text);
}

void MainWindow::run_script(const std::string& script) {
    if (view_)
        webkit_web_view_evaluate_javascript(view_, script.c_str(), -1, nullptr, nullptr, nullptr, nullptr, nullptr);
}

GdkWindowState MainWindow::state() { return native() ? gdk_window_get_state(native()) : GdkWindowState(0); }

GdkRectangle MainWindow::frame() {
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
    const GdkRectangle f = frame();
    return {f.x * scale(), f.y * scale()};
}

Size MainWindow::inner_size() {
    int width, height;
    gtk3::size(window_.get(), &width, &height);
    return {width * scale(), height * scale()};
}

Size MainWindow::outer_size() {
    const GdkRectangle f = frame();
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
    // A window still waiting for its page is mapped, and focused, as soon as the page shows.
    if (!revealed_) {
        focus_when_revealed_ = true;
        return;
    }
    place_where_person_works();
    gtk_widget_show(GTK_WIDGET(window_.get()));
}
void MainWindow::hide() {
    assert_loop_thread();
    revealed_ = true;  // a page that hides its window before it was mapped keeps it hidden
    if (gtk_widget_get_visible(GTK_WIDGET(window_.get()))) {
        Point at{};
        gtk3::position(window_.get(), &at.x, &at.y);
        hidden_at_ = at;
    }
    gtk_widget_hide(GTK_WIDGET(window_.get()));
    if (staying_above_) stop_staying_above();
}
void MainWindow::close() { gtk_window_close(window_.get()); }
void MainWindow::set_always_on_top(bool on_top) {
    always_on_top_ = on_top;
    if (!staying_above_) gtk3::set_keep_above(window_.get(), on_top);
}
void MainWindow::set_size(Size size) { gtk3::resize(window_.get(), size.width / scale(), size.height / scale()); }
void MainWindow::set_position(Point position) {
    // A window put somewhere by its page is kept there as one the person dragged.
    hidden_at_.reset();
    moved_by_person_ = true;
    place({position.x / scale(), position.y / scale()});
}

void MainWindow::focus() {
    assert_loop_thread();
    // Presenting maps a hidden window, and only the host's own show may do that.
    if (!gtk_widget_get_visible(GTK_WIDGET(window_.get()))) return;
    if (!gtk_window_is_active(window_.get())) place_where_person_works();
    // A window on screen already, but behind others or not active, comes up now: the page counts
    // its quiet moment from here. One that came forward above the others without the focus has
    // been seen since then.
    if (drawn_since_map_ && !staying_above_ && !gtk_window_is_active(window_.get())) tell_page_on_screen(true);
    gtk_window_present_with_time(window_.get(), request_time(native()));
    // The window manager answers asynchronously: look again shortly, and ask it directly once.
    g_timeout_add(
        150,
        [](gpointer data) -> gboolean {
            auto* window = GTK_WINDOW(data);
            // Minimized since: asking the window manager now would restore it.
            GdkWindow* native = gtk_widget_get_window(GTK_WIDGET(window));
            const bool minimized = native && (gdk_window_get_state(native) & GDK_WINDOW_STATE_ICONIFIED);
            if (gtk_widget_get_visible(GTK_WIDGET(window)) && !minimized && !gtk_window_is_active(window))
                request_activation_from_window_manager(window);
            g_object_unref(window);
            return G_SOURCE_REMOVE;
        },
        g_object_ref(window_.get()));
}

void MainWindow::show_without_focus() {
    assert_loop_thread();
    if (!revealed_) return;  // still being mapped at start, with the focus
    const bool visible = gtk_widget_get_visible(GTK_WIDGET(window_.get()));
    if (visible && staying_above_) return;
    staying_above_ = true;
    gtk3::set_keep_above(window_.get(), TRUE);
    if (visible) {
        place_where_person_works();
        if (drawn_since_map_) tell_page_on_screen(true);  // raised above the others now
        return;
    }
    // Mapped with the window manager told not to give it the focus (a user time of 0).
    gtk3::set_focus_on_map(window_.get(), FALSE);
    show();
    gtk3::set_focus_on_map(window_.get(), focused_on_map_);
}

std::optional<std::chrono::milliseconds> MainWindow::shown_for() {
    if (!on_screen_since_) return std::nullopt;
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - *on_screen_since_);
}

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
    moved_by_person_ = true;
    gtk3::begin_move_drag(window_.get(), 1, x, y, request_time(gdk_window));
}

}  // namespace zelo::gtk
