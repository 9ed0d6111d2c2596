#include "host/win32/window/main_window_keeper.h"

namespace zelo::win32 {

MainWindow& MainWindowKeeper::main() {
    if (!main_) {
        main_ = std::make_unique<MainWindow>(main_options_, icon_, colors_);
        main_->on_active_changed(active_changed_);
        if (created_hook_) created_hook_(*main_);
    }
    return *main_;
}

void MainWindowKeeper::on_main_window_active(std::function<void(bool)> changed) {
    active_changed_ = std::move(changed);
    if (!main_) return;
    main_->on_active_changed(active_changed_);
    // Already active when the watch begins: told as a change too.
    if (main_->is_active() && active_changed_) active_changed_(true);
}

}  // namespace zelo::win32
