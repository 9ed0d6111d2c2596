#pragma once
#include <webkit2/webkit2.h>

#include <functional>
#include <memory>

#include "host/base/icon_image.h"
#include "host/bridge/assets.h"
#include "host/bridge/bridge.h"
#include "host/gtk/gobject_ptr.h"
#include "host/gtk/window/main_window.h"
#include "host/window/native_window.h"
#include "host/window/window_options.h"

namespace zelo::gtk {

// Keeps the one main window: made again with a new page should it ever be destroyed
// (the close command without a tray icon ends the program), so that the reminder keeps working.
class MainWindowKeeper final : public WindowDirectory {
public:
    // `main`, `icon` and the assets' data must outlive this object.
    MainWindowKeeper(const WindowOptions& main, const IconImage& icon, const AssetTable& assets, Bridge& bridge);
    ~MainWindowKeeper() override;
    MainWindowKeeper(const MainWindowKeeper&) = delete;
    MainWindowKeeper& operator=(const MainWindowKeeper&) = delete;

    PageWindow* find(const std::string& label) override;
    // The main window, made now (with a new page) when there is none.
    NativeWindow& main_window() override;
    MainWindow& main() { return static_cast<MainWindow&>(main_window()); }
    // The main window if it exists now; never makes one.
    MainWindow* existing_main() { return static_cast<MainWindow*>(find(std::string(main_options_.label))); }
    // Runs for every main window made, the first included.
    void on_main_window_created(std::function<void(MainWindow&)> hook) { created_hook_ = std::move(hook); }
    // Runs when a main window's page is loaded again in place of a lost one, or a new window
    // replaces a lost one with its page.
    void on_page_lost(std::function<void()> hook) { page_lost_hook_ = std::move(hook); }

private:
    void page_lost();

    const WindowOptions& main_options_;
    const IconImage& icon_;
    Bridge& bridge_;
    GObjectPtr<WebKitWebContext> context_;
    std::unique_ptr<MainWindow> main_;
    std::function<void(MainWindow&)> created_hook_;
    std::function<void()> page_lost_hook_;
    bool made_one_ = false;
};

}  // namespace zelo::gtk
