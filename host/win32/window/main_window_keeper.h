#pragma once
#include <functional>
#include <memory>
#include <string>

#include "host/base/icon_image.h"
#include "host/win32/window/main_window.h"
#include "host/window/native_window.h"
#include "host/window/window_options.h"

namespace zelo::win32 {

// Keeps the one main window, made when first asked for.
class MainWindowKeeper final : public WindowDirectory {
public:
    // `main` and `icon` must outlive this object.
    MainWindowKeeper(const WindowOptions& main, const IconImage& icon) : main_options_(main), icon_(icon) {}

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
    // Told, for the main window made now or later, each time it becomes or stops being the active window.
    void on_main_window_active(std::function<void(bool active)> changed);

private:
    const WindowOptions& main_options_;
    const IconImage& icon_;
    ColorPreference colors_;
    std::unique_ptr<MainWindow> main_;
    std::function<void(MainWindow&)> created_hook_;
    std::function<void(bool)> active_changed_;
};

}  // namespace zelo::win32
