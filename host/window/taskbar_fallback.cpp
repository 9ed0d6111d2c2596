/*
 * Keeps the main window's taskbar mode in step with the last tray report, for new and existing
 * windows alike.
 */
#include "host/window/taskbar_fallback.h"

namespace zelo {

void TaskbarFallback::window_created(NativeWindow& window) { apply(window); }

void TaskbarFallback::tray_availability_changed(bool available, NativeWindow* main) {
    // Only the change from available to unavailable prints the line; as the flag starts true, a
    // first report of no tray prints it too.
    if (!available && tray_available_) {
        diagnostics_ << "No notification area for the tray icon: the window keeps a taskbar entry, and closing it "
                        "ends Zelo Vay."
                     << std::endl;
    }
    tray_available_ = available;
    if (main) apply(*main);
}

void TaskbarFallback::apply(NativeWindow& window) {
    window.use_taskbar_instead_of_tray(!tray_available_, tray_available_ ? std::function<void()>() : end_program_);
}

}  // namespace zelo
