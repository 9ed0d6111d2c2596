/*
 * Hands out one window, made on first request and remade by main() once gone_ reports it lost.
 */
#include "host/window/main_window_keeper.h"

namespace zelo {

MainWindowKeeper::~MainWindowKeeper() {
    if (main_ && going_) going_(*main_);
}

PageWindow* MainWindowKeeper::existing_main() {
    if (main_ && gone_ && gone_(*main_)) return nullptr;
    return main_.get();
}

PageWindow& MainWindowKeeper::main() {
    if (existing_main()) return *main_;
    // Destroys the lost window before make_ runs, so the two never coexist.
    main_.reset();
    if (made_one_) page_lost();
    main_ = make_();
    made_one_ = true;
    if (created_) created_(*main_);
    return *main_;
}

void MainWindowKeeper::page_lost() {
    if (page_lost_) page_lost_();
}

}  // namespace zelo
