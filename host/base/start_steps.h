#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zelo {

// When the start reached each of its steps, on the monotonic clock (CLOCK_MONOTONIC, in
// microseconds), so that the test build can report where a slow start spent its time. Only the
// first moment of each step is kept; all calls come from the main thread.
struct StartStep {
    std::string name;
    int64_t at_us;
};

void mark_start_step(std::string_view name);
const std::vector<StartStep>& start_steps();

}  // namespace zelo
