#pragma once
#include <chrono>
#include <optional>

#include "host/base/loop_timer.h"

namespace zelo {

// Tells an idle time that is stuck at zero from a true one. Some X servers (seen under XWayland)
// answer 0 ms at every query whatever the person does; waiting for a pause there would hold the
// reminder for ever. A true idle time reads exactly 0 ms only in the millisecond of an input, so
// two such readings half a second or more apart, with no other reading between, mean the source
// is stuck: from then on its zeros count as "cannot say", until it reads something else.
class StuckIdleCheck {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr milliseconds kApart{500};

    // The reading taken at `now`, or none when it cannot be trusted.
    std::optional<milliseconds> check(std::optional<milliseconds> reading, Clock::time_point now);

private:
    std::optional<Clock::time_point> first_zero_;
};

}  // namespace zelo
