#pragma once
#include <functional>
#include <iostream>

#include "host/window/native_window.h"

namespace zelo {

// Without any notification area the main window is the only handle left on the program: it
// keeps a taskbar entry, and closing it ends the program. With a tray it has neither.
class TaskbarFallback {
public:
    // `end_program` is the program's one way to end; `diagnostics` gets the line that says so.
    explicit TaskbarFallback(std::function<void()> end_program, std::ostream& diagnostics = std::cerr)
        : end_program_(std::move(end_program)), diagnostics_(diagnostics) {}

    // For every main window made, the first included.
    void window_created(NativeWindow& window);
    // The tray's report; `main` is the main window if it exists now. A window the user closed
    // stays closed (starting the program again shows it).
    void tray_availability_changed(bool available, NativeWindow* main);

private:
    void apply(NativeWindow& window);

    std::function<void()> end_program_;
    std::ostream& diagnostics_;
    bool tray_available_ = true;
};

}  // namespace zelo
