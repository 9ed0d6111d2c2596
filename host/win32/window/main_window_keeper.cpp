#include "host/win32/window/main_window_keeper.h"

namespace zelo::win32 {

MainWindow& MainWindowKeeper::main() {
    if (!main_) {
        main_ = std::make_unique<MainWindow>(main_options_, icon_);
        if (created_hook_) created_hook_(*main_);
    }
    return *main_;
}

}  // namespace zelo::win32
