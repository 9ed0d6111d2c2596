#pragma once
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "host/base/icon_image.h"
#include "host/bridge/bridge.h"
#include "host/glib/glib_timer.h"
#include "host/gtk/gobject_ptr.h"
#include "host/gtk/signal_connection.h"
#include "host/gtk/window/foreign_destroy_watch.h"
#include "host/gtk/window/page_view.h"
#include "host/window/native_window.h"
#include "host/window/page_window.h"
#include "host/window/window_options.h"
#include "host/window/window_presence.h"
#include "host/window/window_primitives.h"

namespace zelo::gtk {

// A frameless top-level window holding the web view that shows the application origin (PageView).
// When it comes on screen and what its page is told of that is WindowPresence's; this window
// does the GTK steps.
class MainWindow final : public PageWindow, private WindowPrimitives {
public:
    MainWindow(const WindowOptions& options, const IconImage& icon, WebKitWebContext* context, Bridge& bridge);
    ~MainWindow() override;
    MainWindow(const MainWindow&) = delete;
    MainWindow& operator=(const MainWindow&) = delete;

    GtkWindow* gtk_window() const { return window_.get(); }
    WebKitWebView* web_view() const { return page_ ? page_->view() : nullptr; }
    const std::string& label() const { return label_; }

    // Placement at start-up: checks for a native X11 window, then centres it on the monitor the
    // person is using (see place_where_person_works).
    void run_setup_hook();
    // Runs when the page is loaded again because its web process ended, before it loads.
    void on_page_lost(std::function<void()> hook) { page_->on_page_lost(std::move(hook)); }
    // Keeps the window off the screen, even once its page shows, until release_reveal().
    void hold_reveal() { presence_.hold_reveal(); }
    void release_reveal() { presence_.release_reveal(); }
    // The page says its shell has been laid out: the window may come on screen.
    void page_laid_out();

    // PageWindow
    double scale_factor() override;
    Point inner_position() override;
    Point outer_position() override;
    Size inner_size() override;
    Size outer_size() override;
    bool is_fullscreen() override;
    bool is_minimized() override;
    bool is_maximized() override;
    bool is_focused() override;
    bool is_decorated() override;
    bool is_resizable() override;
    bool is_maximizable() override;
    bool is_minimizable() override;
    bool is_closable() override;
    bool is_visible() override;
    std::string title() override;
    std::optional<MonitorInfo> current_monitor() override;
    std::optional<MonitorInfo> primary_monitor() override;
    std::vector<MonitorInfo> available_monitors() override;
    std::optional<std::string> theme() override;
    void request_user_attention(bool critical) override;
    void set_resizable(bool resizable) override;
    void maximize() override;
    void unmaximize() override;
    void minimize() override;
    void unminimize() override;
    void show() override;
    void hide() override;
    void close() override;
    void set_always_on_top(bool on_top) override;
    void set_size(Size size) override;
    void set_position(Point position) override;
    void focus() override;
    void show_without_focus() override;
    std::optional<std::chrono::milliseconds> shown_for() override;
    void start_dragging() override;
    void use_taskbar_instead_of_tray(bool enabled, std::function<void()> end_process) override;
    void on_needs_attention(std::function<void(bool)> changed) override {
        presence_.on_needs_attention(std::move(changed));
    }

private:
    void on_destroy(GtkWidget*);
    gboolean on_delete(GtkWidget*, GdkEvent*);
    gboolean on_map_event(GtkWidget*, GdkEvent*);
    gboolean on_unmap_event(GtkWidget*, GdkEvent*);
    gboolean on_view_drawn(GtkWidget*, cairo_t*);
    void on_active_changed(GObject*, GParamSpec*);
    // The page's own background, not GTK's grey, until the page paints.
    void paint_background(const std::string& colour);
    // Moves the window (logical pixels), again once mapped if it is hidden now.
    void place(Point at);

    // WindowPrimitives
    bool shown() override;
    bool minimized() override;
    bool active() override;
    bool maximized() override;
    void map(bool activate) override;
    void unmap() override;
    void request_activation() override;
    void keep_above(bool above) override;
    void taskbar_entry(bool present) override;
    // Where it is, or where it was when last hidden: GTK would map a hidden window again where
    // it last placed it itself.
    Rect frame() override;
    void put_at(Point at) override;
    std::optional<PersonsDesktop> read_persons_desktop() override;
    void tell_page_on_screen(bool on_screen) override;
    void on_native_window_lost();
    // Disconnects every handler that points here and destroys the window.
    void forget_window();
    GdkWindow* native() const { return gtk_widget_get_window(GTK_WIDGET(window_.get())); }
    int scale() const { return gtk_widget_get_scale_factor(GTK_WIDGET(window_.get())); }
    GdkWindowState state();
    GdkRectangle frame_extents();  // the window with its frame, in logical pixels

    std::string label_;
    GObjectPtr<GtkWindow> window_;
    std::unique_ptr<PageView> page_;  // its view is the window's child
    SignalConnection delete_handler_, destroy_handler_;
    SignalConnection map_handler_, unmap_handler_, draw_handler_, active_handler_;
    std::unique_ptr<ForeignDestroyWatch> foreign_destroy_watch_;
    std::optional<Point> hidden_at_;          // logical pixels, where the window was when last hidden
    std::optional<Point> place_when_mapped_;  // logical pixels, where the hidden window was put
    GLibTimer timer_;
    WindowPresence presence_{*this, timer_};
};

}  // namespace zelo::gtk
