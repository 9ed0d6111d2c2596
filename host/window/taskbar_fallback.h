#pragma once
#include <chrono>
#include <cstdint>
#include <functional>
#include <iostream>

#include "host/base/loop_timer.h"
#include "host/window/native_window.h"

namespace zelo {

// Without any notification area the main window is the only handle left on the program: it
// keeps a taskbar entry, and closing it ends the program. With a tray it has neither.
//
// A tray that goes away while the program runs is most often a panel that restarts and is back
// within seconds: for a minute after it went, closing the window only hides it (the countdown
// brings it back, as with a tray), so that the person's usual Alt+F4 does not end the program
// just then. Once no tray has been there for that long, closing ends the program as when there
// never was one: a person without a tray can always end it.
class TaskbarFallback {
public:
    static constexpr std::chrono::minutes kTrayReturnWait{1};

    // `end_program` is the program's one way to end; `main_window` finds the main window if it
    // exists now; `timer` counts the wait for a tray to come back; `diagnostics` gets the line
    // that says what closing does.
    TaskbarFallback(std::function<void()> end_program, std::function<NativeWindow*()> main_window, LoopTimer& timer,
                    std::ostream& diagnostics = std::cerr)
        : end_program_(std::move(end_program)),
          main_window_(std::move(main_window)),
          timer_(timer),
          diagnostics_(diagnostics) {}

    // For every main window made, the first included.
    void window_created(NativeWindow& window);
    // The tray's report. A window the user closed stays closed (starting the program again shows it).
    void tray_availability_changed(bool available);

private:
    void apply(NativeWindow& window);
    void apply_to_main();

    std::function<void()> end_program_;
    std::function<NativeWindow*()> main_window_;
    LoopTimer& timer_;
    std::ostream& diagnostics_;
    bool tray_available_ = true;
    bool had_tray_ = false;
    bool awaiting_tray_ = false;  // gone less than kTrayReturnWait ago
    std::uint64_t losses_ = 0;    // tells a wait from those of earlier losses
};

}  // namespace zelo
