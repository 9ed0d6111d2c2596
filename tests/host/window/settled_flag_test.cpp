#include "host/window/settled_flag.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/host/window/clock_timer.h"

namespace zelo {
namespace {

using namespace std::chrono_literals;

struct LoggedFlag {
    testing::ClockTimer timer;
    std::vector<bool> told;
    SettledFlag flag{timer, 1000ms, [this](bool on) { told.push_back(on); }};
};

using Told = std::vector<bool>;

TEST(SettledFlag, YesIsToldAtOnceAndNoOnlyOnceItHasHeldForTheSettleTime) {
    LoggedFlag f;
    f.flag.set(false);  // already no: nothing to tell
    f.flag.set(true);
    EXPECT_EQ(f.told, Told{true});

    f.flag.set(false);
    f.timer.advance(600ms);
    f.flag.set(false);  // a second no does not start the wait again
    f.timer.advance(399ms);
    EXPECT_EQ(f.told, Told{true});
    f.timer.advance(1ms);
    EXPECT_EQ(f.told, (Told{true, false}));
}

TEST(SettledFlag, ANoThatTurnsBackToYesWithinTheSettleTimeIsNeverTold) {
    LoggedFlag f;
    f.flag.set(true);
    // A switch away and back, then the same again later: each wait starts at its own no.
    f.flag.set(false);
    f.timer.advance(150ms);
    f.flag.set(true);
    f.timer.advance(900ms);
    f.flag.set(false);
    f.timer.advance(999ms);
    f.flag.set(true);
    f.timer.advance(5000ms);
    EXPECT_EQ(f.told, Told{true});
}

TEST(SettledFlag, ClearNowTellsNoAtOnceAndDropsAPendingNo) {
    LoggedFlag f;
    f.flag.set(true);
    f.flag.set(false);
    f.timer.advance(300ms);
    f.flag.clear_now();
    EXPECT_EQ(f.told, (Told{true, false}));
    f.flag.set(true);
    f.timer.advance(2000ms);  // the old wait ends without a word
    EXPECT_EQ(f.told, (Told{true, false, true}));
    f.flag.clear_now();
    f.flag.clear_now();
    EXPECT_EQ(f.told, (Told{true, false, true, false}));
}

}  // namespace
}  // namespace zelo
