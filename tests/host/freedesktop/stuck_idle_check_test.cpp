/*
 * Feeds StuckIdleCheck sequences of idle times and compares what it passes on. A zero can be true
 * at the moment of a key press, but one repeated over half a second is dropped, until another
 * reading or a missing answer clears it. Each sequence keeps its own check, since a result depends
 * on the readings before it.
 */
#include "host/freedesktop/stuck_idle_check.h"

#include <gtest/gtest.h>

#include <vector>

namespace zelo {
namespace {

using std::chrono::milliseconds;
using Reading = std::optional<milliseconds>;

// One reading; at_ms counts from the start of the sequence, not from the step before.
struct Step {
    int at_ms;         // when the reading is taken
    Reading reading;   // what the desktop answered
    Reading expected;  // what the check passes on
};

struct Case {
    const char* name;
    std::vector<Step> steps;
};

const milliseconds zero{0};

TEST(StuckIdleCheck, PassesTrueIdleTimesAndDropsAZeroThatNeverMoves) {
    // The limit counts from the first zero of a run: 499 ms later a zero still passes, 500 ms
    // later it does not. In the last case the missing answer at 400 ends the run begun at 0, so
    // the zero at 1000 is a first one again and passes.
    const Case cases[] = {
        {"a typing person's readings pass",
         {{0, milliseconds(40), milliseconds(40)},
          {1000, milliseconds(3), milliseconds(3)},
          {2000, milliseconds(1500), milliseconds(1500)}}},
        {"one zero, at the moment of a key, is true",
         {{0, zero, zero}, {1000, milliseconds(12), milliseconds(12)}, {2000, zero, zero}}},
        {"zeros close together are still true", {{0, zero, zero}, {100, zero, zero}, {499, zero, zero}}},
        {"zeros half a second apart are stuck, and stay so",
         {{0, zero, zero}, {500, zero, std::nullopt}, {1500, zero, std::nullopt}, {60000, zero, std::nullopt}}},
        {"a reading that moves is trusted again",
         {{0, zero, zero},
          {1000, zero, std::nullopt},
          {2000, milliseconds(800), milliseconds(800)},
          {3000, zero, zero}}},
        {"no answer passes as none and starts afresh",
         {{0, zero, zero}, {400, std::nullopt, std::nullopt}, {1000, zero, zero}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StuckIdleCheck check;
        // Times are this instant plus each offset and are handed to check, so a minute-long
        // sequence takes no real time.
        const auto start = StuckIdleCheck::Clock::now();
        for (const Step& step : c.steps) {
            SCOPED_TRACE(step.at_ms);
            EXPECT_EQ(check.check(step.reading, start + milliseconds(step.at_ms)), step.expected);
        }
    }
}

}  // namespace
}  // namespace zelo
