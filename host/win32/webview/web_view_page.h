#pragma once
#include <windows.h>

#include <WebView2.h>
#include <wrl/client.h>

#include <functional>
#include <memory>
#include <string>

#include "host/bridge/assets.h"
#include "host/bridge/bridge.h"
#include "host/win32/window/window_content.h"

namespace zelo::win32 {

// The web view in the main window, showing the application origin, and the window's page as the
// bridge sees it (attached under the window's label for as long as this lives).
class WebViewPage final : public Page, public WindowContent {
public:
    struct Setup {
        std::string window_label;
        std::string page;  // the page to load, "index.html" for the origin's root
        AssetTable assets;
        Bridge& bridge;
        std::function<void()> page_shown;
        // The page is lost with its process, and another is about to be loaded in its place.
        std::function<void()> page_lost;
        // The engine's browser process ended, or the web view could not be made (`why` says
        // which): a new web view needs a new environment. It must not destroy this page at once.
        std::function<void(const std::string& why)> engine_lost;
    };

    // Starts making the web view in `window`, which must outlive this.
    WebViewPage(HWND window, Microsoft::WRL::ComPtr<ICoreWebView2Environment> environment, Setup setup);
    ~WebViewPage() override;
    WebViewPage(const WebViewPage&) = delete;
    WebViewPage& operator=(const WebViewPage&) = delete;

    // Page
    void run_script(const std::string& script) override;

    // WindowContent
    void fit_to(const RECT& client_area) override;
    void set_visible(bool visible) override;
    void window_moved() override;
    void take_focus() override;
    void tell_on_screen(bool on_screen) override;

private:
    HRESULT on_controller_created(HRESULT result, ICoreWebView2Controller* controller);
    HRESULT on_process_failed(ICoreWebView2ProcessFailedEventArgs* args);
    void on_laid_out();
    // Moves the keyboard focus from the window into the web view, once the web view is visible,
    // the window seen and the focus the window's: a web view given the focus earlier may not
    // take it, and the window's WM_SETFOCUS may come before it is seen.
    void move_focus_in_when_seen();
    // Tells that the web view cannot be made, and leaves it.
    HRESULT not_made(HRESULT result, const char* step);

    HWND window_;
    Microsoft::WRL::ComPtr<ICoreWebView2Environment> environment_;
    Setup setup_;
    Microsoft::WRL::ComPtr<ICoreWebView2Controller> controller_;
    Microsoft::WRL::ComPtr<ICoreWebView2> view_;
    bool laid_out_ = false;  // the controller is visible
    // Cleared when this goes, so that a controller made after that is closed unused.
    std::shared_ptr<WebViewPage*> self_;
};

}  // namespace zelo::win32
