// The window contract on the real GTK main window, on a display of its own with a window
// manager (tests/host/gtk/on_display), its page an empty one that never lays out by itself.
#include <brotli/encode.h>
#include <gtk/gtk.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "host/base/json.h"
#include "host/base/task_runner.h"
#include "host/glib/glib_event_loop.h"
#include "host/gtk/web_engine_environment.h"
#include "host/gtk/window/app_origin.h"
#include "host/gtk/window/main_window.h"
#include "tests/host/window/window_contract.h"
// After GoogleTest: Xlib's macros (None, Bool) would break its templates.
#include <X11/Xatom.h>
#include <gdk/gdkx.h>

namespace zelo::gtk {
namespace {

using testing::ContractWindow;
using testing::WindowCase;

std::vector<uint8_t> brotli(const std::string& text) {
    std::vector<uint8_t> out(BrotliEncoderMaxCompressedSize(text.size()) + 16);
    size_t size = out.size();
    BrotliEncoderCompress(5, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, text.size(),
                          reinterpret_cast<const uint8_t*>(text.c_str()), &size, out.data());
    out.resize(size);
    return out;
}

// A page with no element that has a box: the bridge's script never says it has laid out.
const std::vector<uint8_t> kEmptyPage = brotli("<!doctype html><html><head></head><body></body></html>");
const EmbeddedAsset kAssets[] = {{"/empty.html", kEmptyPage}};

constexpr WindowOptions options(bool focused) {
    return {.label = "main",
            .page = "empty.html",
            .title = "Zelo Vay",
            .width = 600,
            .height = 240,
            .resizable = false,
            .closable = true,
            .focused = focused,
            .visible = true,
            .decorations = false,
            .always_on_top = false,
            .skip_taskbar = true};
}

std::vector<uint8_t> kIconPixels(size_t{32} * 32 * 4, 0x80);

class GtkContractWindow final : public ContractWindow {
public:
    GtkContractWindow() : context_(adopt(create_app_web_context(kAssets))) {}

    void start(bool focused) override {
        options_ = options(focused);
        main_ = std::make_unique<MainWindow>(options_, icon_, context_.get(), bridge_);
        // The page's record of what it is told, from before the window can come on screen.
        ASSERT_TRUE(settle_until([&] { return !webkit_web_view_is_loading(main_->web_view()); }));
        ASSERT_EQ(evaluate("window.__ZELO__.watchOnScreen((on) => (window.told ??= []).push(on)); 'ok'"), "\"ok\"");
    }
    NativeWindow& window() override { return *main_; }
    void hold_reveal() override { main_->hold_reveal(); }
    void release_reveal() override { main_->release_reveal(); }
    void page_laid_out() override { main_->page_laid_out(); }
    void settle() override {
        gdk_display_sync(gdk_display_get_default());
        while (g_main_context_iteration(nullptr, FALSE)) {
        }
    }
    bool settle_until(const std::function<bool()>& done) override {
        const milliseconds give_up = now() + milliseconds{30000};
        const guint wake = g_timeout_add(
            20, [](gpointer) -> gboolean { return G_SOURCE_CONTINUE; }, nullptr);
        bool held = false;
        for (;;) {
            settle();
            if ((held = done()) || now() > give_up) break;
            g_main_context_iteration(nullptr, TRUE);
        }
        g_source_remove(wake);
        return held;
    }
    void let_pass(milliseconds time) override {
        const milliseconds until = now() + time;
        settle_until([&] { return now() >= until; });
    }
    milliseconds now() override { return milliseconds{g_get_monotonic_time() / 1000}; }
    void system_close() override {
        main_->close();  // the window manager's close, as a delete event
        settle();
    }
    // The page's own move counts as the person's.
    void move_by_person(Point at) override { main_->set_position(at); }
    Point position() override { return main_->outer_position(); }
    // As the window manager has it (GDK's own state keeps a stale "above" here).
    bool kept_above() override { return window_property_holds("_NET_WM_STATE", "_NET_WM_STATE_ABOVE"); }
    // Task lists leave out a window in the skip-taskbar state, and mutter any utility window.
    bool listed_in_taskbar() override {
        return !window_property_holds("_NET_WM_STATE", "_NET_WM_STATE_SKIP_TASKBAR") &&
               !window_property_holds("_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_UTILITY");
    }
    // Whether the window's X property `name`, a list of atoms, holds `atom`.
    bool window_property_holds(const char* name, const char* atom) {
        GdkWindow* native = gtk_widget_get_window(GTK_WIDGET(main_->gtk_window()));
        if (!native) return false;
        GdkDisplay* display = gdk_window_get_display(native);
        Atom type;
        int format;
        unsigned long count, left;
        unsigned char* data = nullptr;
        const int read = XGetWindowProperty(GDK_DISPLAY_XDISPLAY(display), gdk_x11_window_get_xid(native),
                                            gdk_x11_get_xatom_by_name_for_display(display, name), 0, 64, False, XA_ATOM,
                                            &type, &format, &count, &left, &data);
        bool holds = false;
        const Atom wanted = gdk_x11_get_xatom_by_name_for_display(display, atom);
        if (read == Success && data && format == 32)
            for (unsigned long i = 0; i < count; ++i) holds = holds || reinterpret_cast<Atom*>(data)[i] == wanted;
        if (data) XFree(data);
        return holds;
    }
    std::vector<bool> told_page() override {
        settle();
        const Json told = Json::parse(evaluate("JSON.stringify(window.told ?? [])"));
        return Json::parse(told.get<std::string>()).get<std::vector<bool>>();
    }
    std::optional<Rect> first_monitor() override {
        const auto monitor = main_->current_monitor();
        if (!monitor) return std::nullopt;
        return monitor->rect;
    }

private:
    // The script's value as JSON text, once the page has run it.
    std::string evaluate(const std::string& script) {
        struct Reply {
            bool done = false;
            std::string json;
        } reply;
        webkit_web_view_evaluate_javascript(
            main_->web_view(), script.c_str(), -1, nullptr, nullptr, nullptr,
            [](GObject* view, GAsyncResult* result, gpointer data) {
                auto* reply = static_cast<Reply*>(data);
                if (JSCValue* value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(view), result,
                                                                                 nullptr)) {
                    char* json = jsc_value_to_json(value, 0);
                    reply->json = json ? json : "";
                    g_free(json);
                    g_object_unref(value);
                }
                reply->done = true;
            },
            &reply);
        settle_until([&] { return reply.done; });
        return reply.json;
    }

    GLibEventLoop loop_;
    TaskRunner tasks_{1};
    Bridge bridge_{loop_, tasks_};
    IconImage icon_{32, 32, kIconPixels};
    GObjectPtr<WebKitWebContext> context_;
    WindowOptions options_ = options(true);
    std::unique_ptr<MainWindow> main_;
};

class GtkWindowContract : public ::testing::TestWithParam<WindowCase> {};

TEST_P(GtkWindowContract, Holds) {
    GtkContractWindow window;
    GetParam().run(window);
}

INSTANTIATE_TEST_SUITE_P(Gtk, GtkWindowContract, ::testing::ValuesIn(testing::window_contract()),
                         testing::window_case_name);

}  // namespace
}  // namespace zelo::gtk

int main(int argc, char** argv) {
    zelo::gtk::set_web_engine_environment();
    gdk_set_allowed_backends("x11");
    if (!gtk_init_check(nullptr, nullptr)) return 1;
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
