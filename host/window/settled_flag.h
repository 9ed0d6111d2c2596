#pragma once
#include <functional>
#include <utility>

#include "host/base/loop_timer.h"

namespace zelo {

// A yes/no state of the desktop that may flicker for a moment: a full-screen window the person
// switches away from and back to (Alt+Tab there and back), or one that leaves and re-enters full
// screen. A change to yes is passed on at once; a change to no only once no has held for
// `settle`, and not at all when yes comes back in the meantime. Loop thread only.
class SettledFlag {
public:
    SettledFlag(LoopTimer& timer, milliseconds settle, std::function<void(bool on)> on_change)
        : timer_(timer), settle_(settle), on_change_(std::move(on_change)) {}

    void set(bool on);
    // A no that cannot turn back in a moment (the window is gone): passed on at once.
    void clear_now();

private:
    void report(bool on);

    LoopTimer& timer_;
    const milliseconds settle_;
    std::function<void(bool)> on_change_;
    bool latest_ = false;    // as last set
    bool reported_ = false;  // as last passed on
    unsigned round_ = 0;     // a pending no belongs to the round it was set in
};

}  // namespace zelo
