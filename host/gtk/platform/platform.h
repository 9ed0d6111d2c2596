#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string_view>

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

    // Starts GTK (ending the process when no display can be opened), then asks whether this is
    // the copy of the program `identifier` that runs (see SingleInstance) and the desktop for its
    // light or dark preference. Neither answer is waited for: the window can be made and its page
    // loaded meanwhile.
    void start(std::string_view identifier);
    // Runs `sole_copy` once this copy is known to be the one that runs (at once when that is known
    // already). When another copy runs, that one has been asked to show its window and the event
    // loop here ends instead.
    void when_sole_copy(std::function<void()> sole_copy);
    // What a later copy's request to show the window does here.
    void on_show_requested(std::function<void()> show);

    // Runs the event loop until quit_loop(). Nothing else ends it: not the last window going.
    void run_loop();
    void quit_loop();

private:
    void claimed(bool sole_copy);

    std::unique_ptr<SingleInstance> instance_;
    std::unique_ptr<DesktopColorScheme> color_scheme_;
    std::optional<bool> sole_copy_;
    std::function<void()> on_sole_copy_;
    bool loop_ended_early_ = false;
};

}  // namespace zelo::gtk
