/*
 * Tracks whether a tray exists and tells the main window what closing it means: hide while a tray
 * is there or awaited, end the program otherwise. Tray reports, new windows and the end of a wait
 * all lead to apply(), which works this out from two flags.
 */
#include "host/window/taskbar_fallback.h"

namespace zelo {

void TaskbarFallback::window_created(NativeWindow& window) { apply(window); }

void TaskbarFallback::tray_availability_changed(bool available) {
    if (!available && tray_available_) {
        // tray_available_ starts true, so a first report of false gets here too, but with
        // had_tray_ still false it starts no wait.
        awaiting_tray_ = had_tray_;
        if (awaiting_tray_) {
            diagnostics_
                << "No notification area for the tray icon: the window keeps a taskbar entry; closing it hides "
                   "it while one may still come back, and ends Zelo Vay once there has been none for a "
                   "minute."
                << std::endl;
            timer_.after(kTrayReturnWait, [this, loss = ++losses_] {
                // Lost at 0 s, back at 10 and lost again at 30: the first timer holds 1 against 2
                // in losses_, so the second wait runs on to 90.
                if (loss != losses_ || tray_available_) return;
                awaiting_tray_ = false;
                diagnostics_ << "The notification area has not come back for a minute: closing the window now ends "
                                "Zelo Vay."
                             << std::endl;
                apply_to_main();
            });
        } else {
            diagnostics_ << "No notification area for the tray icon: the window keeps a taskbar entry, and closing it "
                            "ends Zelo Vay."
                         << std::endl;
        }
    }
    tray_available_ = available;
    had_tray_ = had_tray_ || available;
    apply_to_main();
}

void TaskbarFallback::apply_to_main() {
    if (NativeWindow* main = main_window_()) apply(*main);
}

void TaskbarFallback::apply(NativeWindow& window) {
    const bool closing_ends = !tray_available_ && !awaiting_tray_;
    window.use_taskbar_instead_of_tray(!tray_available_, closing_ends ? end_program_ : std::function<void()>());
}

}  // namespace zelo
