/*
 * Passes readings on until zeros have run unbroken for kApart: zeros at 0 and 499 ms pass, one at
 * 500 ms gives none.
 */
#include "host/freedesktop/stuck_idle_check.h"

namespace zelo {

std::optional<milliseconds> StuckIdleCheck::check(std::optional<milliseconds> reading, Clock::time_point now) {
    if (!reading || *reading != milliseconds::zero()) {
        first_zero_.reset();
        return reading;
    }
    if (!first_zero_) first_zero_ = now;
    if (now - *first_zero_ >= kApart) return std::nullopt;
    return reading;
}

}  // namespace zelo
