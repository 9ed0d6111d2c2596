/*
 * Hands out the one main window, making it when there is none or its GTK window is gone, and calls
 * the hook for each one made.
 */
#include "host/gtk/windows.h"

#include "host/gtk/app_origin.h"

namespace zelo::gtk {

Windows::Windows(const AppConfig& config, Bridge& bridge)
    : config_(config), bridge_(bridge), context_(create_app_web_context(config.assets)) {}

Windows::~Windows() {
    main_.reset();
    g_object_unref(context_);
}

NativeWindow* Windows::find(const std::string& label) {
    if (main_ && main_->gtk_window() && main_->label() == label) return main_.get();
    return nullptr;
}

NativeWindow& Windows::main_window() {
    if (!main_ || !main_->gtk_window()) {
        // Resetting first destroys the old object before the new one is built; assignment alone
        // would do it afterwards.
        main_.reset();
        main_ = std::make_unique<MainWindow>(config_.windows.front(), config_.window_icon, context_, bridge_,
                                             nullptr);
        if (created_hook_) created_hook_(*main_);
    }
    return *main_;
}

}  // namespace zelo::gtk
