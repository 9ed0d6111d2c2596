#pragma once
#include <windows.h>

#include <WebView2.h>
#include <wrl/client.h>

#include <functional>
#include <memory>
#include <string>

#include "host/base/icon_image.h"
#include "host/bridge/assets.h"
#include "host/bridge/bridge.h"
#include "host/win32/webview/web_view_page.h"
#include "host/win32/window/main_window.h"
#include "host/window/native_window.h"
#include "host/window/window_options.h"

namespace zelo::win32 {

// Keeps the one main window, made when first asked for, and the web view in it.
class MainWindowKeeper final : public WindowDirectory {
public:
    // `main`, `icon`, the assets' data and `bridge` must outlive this object.
    MainWindowKeeper(const WindowOptions& main, const IconImage& icon, AssetTable assets, Bridge& bridge)
        : main_options_(main), icon_(icon), assets_(assets), bridge_(bridge) {}
    ~MainWindowKeeper() override;
    MainWindowKeeper(const MainWindowKeeper&) = delete;
    MainWindowKeeper& operator=(const MainWindowKeeper&) = delete;

    PageWindow* find(const std::string& label) override {
        return main_ && label == main_->label() ? main_.get() : nullptr;
    }
    NativeWindow& main_window() override { return main(); }
    // The light or dark preference the main windows answer with; its changes can be followed.
    ColorPreference& color_preference() { return colors_; }
    MainWindow& main();
    MainWindow* existing_main() { return main_.get(); }
    // Runs for every main window made.
    void on_main_window_created(std::function<void(MainWindow&)> hook) { created_hook_ = std::move(hook); }
    // Runs when the web view's page is loaded again, or a new web view made, because the page's
    // process or the engine's browser process ended.
    void on_page_lost(std::function<void()> hook) { page_lost_ = std::move(hook); }
    // Told, for the main window made now or later, each time it becomes or stops being the active window.
    void on_main_window_active(std::function<void(bool active)> changed);

    // Puts a web view made in `environment` into the main window (in place of the one it had),
    // loading the window's page. `engine_lost` runs when the engine's browser process ends or
    // the web view cannot be made, with the reason.
    void show_page(Microsoft::WRL::ComPtr<ICoreWebView2Environment> environment,
                   std::function<void(const std::string&)> engine_lost);

private:
    const WindowOptions& main_options_;
    const IconImage& icon_;
    AssetTable assets_;
    Bridge& bridge_;
    ColorPreference colors_;
    std::unique_ptr<MainWindow> main_;
    std::unique_ptr<WebViewPage> page_;  // in main_
    std::function<void(MainWindow&)> created_hook_;
    std::function<void(bool)> active_changed_;
    std::function<void()> page_lost_;
};

}  // namespace zelo::win32
