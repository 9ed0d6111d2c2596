#include "host/win32/window/main_window_keeper.h"

namespace zelo::win32 {

MainWindowKeeper::~MainWindowKeeper() {
    if (main_) main_->set_content(nullptr);
    page_.reset();  // the web view before the window that holds it
}

MainWindow& MainWindowKeeper::main() {
    if (!main_) {
        main_ = std::make_unique<MainWindow>(main_options_, icon_, colors_);
        // May still be empty here; on_main_window_active() then hands the callback to the existing
        // window later.
        main_->on_active_changed(active_changed_);
        if (created_hook_) created_hook_(*main_);
    }
    return *main_;
}

void MainWindowKeeper::show_page(Microsoft::WRL::ComPtr<ICoreWebView2Environment> environment,
                                 std::function<void(const std::string&)> engine_lost) {
    MainWindow& window = main();
    window.set_content(nullptr);
    page_.reset();
    page_ = std::make_unique<WebViewPage>(window.handle(), std::move(environment),
                                          WebViewPage::Setup{.window_label = window.label(),
                                                             .page = std::string(main_options_.page),
                                                             .assets = assets_,
                                                             .bridge = bridge_,
                                                             .page_shown = [this] { main().page_shown(); },
                                                             .page_lost =
                                                                 [this] {
                                                                     if (page_lost_) page_lost_();
                                                                 },
                                                             .engine_lost = std::move(engine_lost)});
    window.set_content(page_.get());
}

void MainWindowKeeper::on_main_window_active(std::function<void(bool)> changed) {
    active_changed_ = std::move(changed);
    if (!main_) return;
    main_->on_active_changed(active_changed_);
    // Already active when the watch begins: told as a change too.
    if (main_->is_active() && active_changed_) active_changed_(true);
}

}  // namespace zelo::win32
