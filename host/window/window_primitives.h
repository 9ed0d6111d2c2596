#pragma once
#include <optional>

#include "host/window/coming_forward.h"
#include "host/window/placement.h"

namespace zelo {

// The native steps of the main window, which each back end implements and WindowPresence
// decides on. Each does one thing at once and decides nothing. Physical pixels. Loop thread only.
class WindowPrimitives {
public:
    virtual ~WindowPrimitives() = default;

    // What the window is now.
    virtual bool shown() = 0;  // asked to be on screen (it may still be minimized)
    virtual bool minimized() = 0;
    virtual bool active() = 0;
    virtual bool maximized() = 0;

    // Puts the window on screen, taking the focus with it or leaving the focus where it is.
    virtual void map(bool activate) = 0;
    virtual void unmap() = 0;
    // Asks the desktop to make the shown window the active one, with whatever the platform's
    // fallback is when the plain request is refused.
    virtual void request_activation() = 0;
    virtual void keep_above(bool above) = 0;
    virtual void taskbar_entry(bool present) = 0;
    // The window with its frame: where it is, or where it was when last on screen.
    virtual Rect frame() = 0;
    // Moves the window's frame to `at`, a place position_coming_forward() chose on some monitor
    // (where it may be already).
    virtual void put_at(Point at) = 0;
    // Where the person is working; none where the desktop places every window itself.
    virtual std::optional<PersonsDesktop> read_persons_desktop() = 0;
    // Runs window_on_screen_script(on_screen) in the window's page.
    virtual void tell_page_on_screen(bool on_screen) = 0;
};

}  // namespace zelo
