#pragma once

namespace zelo {

// The program's icon in the notification area, as the platform shows it. Clicks and menu picks
// reach the program as TrayEvents; whether any notification area can show the icon is reported
// as it changes. Loop thread only.
class NativeTray {
public:
    virtual ~NativeTray() = default;
    // Puts the icon into the notification area, once the platform has started.
    virtual void start() = 0;
    // Sends what is queued for the desktop, such as the reply to the menu pick that quits.
    virtual void flush() = 0;
    // Marks the icon as asking for the person's attention (a reminder waits), or unmarks it.
    virtual void set_needs_attention(bool needs_attention) = 0;
};

}  // namespace zelo
