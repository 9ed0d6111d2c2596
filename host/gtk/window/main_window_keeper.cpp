/*
 * Makes the main window when first asked for, and again once its GTK window is gone, each one on
 * the same web context.
 */
#include "host/gtk/window/main_window_keeper.h"

#include "host/base/start_steps.h"
#include "host/gtk/window/app_origin.h"
#include "host/gtk/window/start_paint_marks.h"

namespace zelo::gtk {

MainWindowKeeper::MainWindowKeeper(const WindowOptions& main, const IconImage& icon, const AssetTable& assets,
                                   Bridge& bridge)
    : main_options_(main), icon_(icon), bridge_(bridge), context_(adopt(create_app_web_context(assets))) {}

MainWindowKeeper::~MainWindowKeeper() { main_.reset(); }  // the window before the context it uses

PageWindow* MainWindowKeeper::find(const std::string& label) {
    if (main_ && main_->gtk_window() && main_->label() == label) return main_.get();
    return nullptr;
}

void MainWindowKeeper::page_lost() {
    if (page_lost_hook_) page_lost_hook_();
}

NativeWindow& MainWindowKeeper::main_window() {
    if (!main_ || !main_->gtk_window()) {
        // A PageView detaches its label from the bridge when destroyed, so the old window goes
        // before the new one attaches under that label.
        main_.reset();
        // The first window replaces nothing, so the hook stays silent for it.
        if (made_one_) page_lost();
        main_ = std::make_unique<MainWindow>(main_options_, icon_, context_.get(), bridge_);
        main_->on_page_lost([this] { page_lost(); });
        if (!std::exchange(made_one_, true)) {  // the start's window
            mark_start_step("window_made");
            mark_first_map_and_paint(main_->gtk_window());
        }
        // main_ is already set, so a hook that calls main_window() gets this window, not another
        // new one.
        if (created_hook_) created_hook_(*main_);
    }
    return *main_;
}

}  // namespace zelo::gtk
