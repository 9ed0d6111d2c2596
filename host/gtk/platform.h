#pragma once
#include <functional>
#include <memory>

namespace zelo::gtk {

class DesktopColorScheme;
class SingleInstance;

// Starting and running the program on GTK: the web engine's switches, the display, one running
// copy per session, the desktop's colour preference and the event loop.
class Platform {
public:
    Platform();
    ~Platform();
    Platform(const Platform&) = delete;
    Platform& operator=(const Platform&) = delete;

    // Starts GTK (ending the process when no display can be opened), claims the session for this
    // copy and follows the desktop's light or dark preference. False when another copy runs: it
    // has been asked to show its window, and this one should end.
    bool start();
    // What a later copy's request to show the window does here.
    void on_show_requested(std::function<void()> show);

    // Runs the event loop until quit_loop(). Nothing else ends it: not the last window going.
    void run_loop();
    void quit_loop();

private:
    std::unique_ptr<SingleInstance> instance_;
    std::unique_ptr<DesktopColorScheme> color_scheme_;
};

}  // namespace zelo::gtk
