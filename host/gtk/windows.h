#pragma once
#include <webkit2/webkit2.h>

#include <functional>
#include <memory>

#include "host/bridge.h"
#include "host/gtk/gobject_ptr.h"
#include "host/gtk/main_window.h"
#include "host/native_window.h"
#include "host/assets.h"
#include "host/icon_pixels.h"
#include "host/window_options.h"

namespace zelo::gtk {

// The host's windows: the one main window, made again with a new page should it ever be destroyed
// (the close command without a tray icon ends the program), so that the reminder keeps working.
class Windows final : public WindowDirectory {
public:
    // `main`, `icon` and the assets' data must outlive this object.
    Windows(const WindowOptions& main, const IconImage& icon, const AssetTable& assets, Bridge& bridge);
    ~Windows() override;
    Windows(const Windows&) = delete;
    Windows& operator=(const Windows&) = delete;

    NativeWindow* find(const std::string& label) override;
    NativeWindow& main_window() override;
    MainWindow& main() { return static_cast<MainWindow&>(main_window()); }
    // The main window if it exists now; never makes one.
    MainWindow* existing_main() { return static_cast<MainWindow*>(find(std::string(main_options_.label))); }
    // Runs for every main window made, the first included.
    void on_main_window_created(std::function<void(MainWindow&)> hook) { created_hook_ = std::move(hook); }

private:
    const WindowOptions& main_options_;
    const IconImage& icon_;
    Bridge& bridge_;
    GObjectPtr<WebKitWebContext> context_;
    std::unique_ptr<MainWindow> main_;
    std::function<void(MainWindow&)> created_hook_;
    bool made_one_ = false;
};

}  // namespace zelo::gtk
