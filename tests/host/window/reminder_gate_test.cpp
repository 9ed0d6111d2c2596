#include "host/window/reminder_gate.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zelo {
namespace {

// A gate whose effects are written to one log, in the order they happen.
struct LoggedGate {
    std::vector<std::string> log;
    ReminderGate gate{{
        .show_reminder = [this] { log.push_back("remind"); },
        .show_window = [this] { log.push_back("show"); },
        .waiting_changed = [this](bool waiting) { log.push_back(waiting ? "waiting" : "not waiting"); },
    }};
    std::vector<std::string> take() { return std::exchange(log, {}); }
};

using Log = std::vector<std::string>;

TEST(ReminderGate, ShowsAtOnceWhenNothingIsBusyOrThePersonDoesNotWantToWait) {
    LoggedGate idle;
    idle.gate.reminder_due(true);
    EXPECT_EQ(idle.take(), Log{"remind"});

    LoggedGate refusing;
    refusing.gate.set_sign(BusySign::FullScreenWindow, true);
    refusing.gate.reminder_due(false);
    EXPECT_EQ(refusing.take(), Log{"remind"});
    EXPECT_FALSE(refusing.gate.waiting());
}

TEST(ReminderGate, HoldsTheReminderUntilEverySignHasGoneThenShowsItOnce) {
    LoggedGate g;
    g.gate.set_sign(BusySign::FullScreenWindow, true);
    g.gate.set_sign(BusySign::NotificationsInhibited, true);
    g.gate.reminder_due(true);
    g.gate.reminder_due(true);  // the next cycle runs out while the first still waits
    EXPECT_EQ(g.take(), Log{"waiting"});

    g.gate.set_sign(BusySign::FullScreenWindow, false);
    g.gate.set_sign(BusySign::FullScreenWindow, false);
    EXPECT_EQ(g.take(), Log{});

    g.gate.set_sign(BusySign::NotificationsInhibited, false);
    EXPECT_EQ(g.take(), (Log{"not waiting", "remind"}));

    // Busy again and free again, with nothing due: nothing comes forward.
    g.gate.set_sign(BusySign::DoNotDisturb, true);
    g.gate.set_sign(BusySign::DoNotDisturb, false);
    EXPECT_EQ(g.take(), Log{});
}

TEST(ReminderGate, APersonsRequestShowsAtOnceAndEndsTheWaiting) {
    LoggedGate g;
    g.gate.set_sign(BusySign::DoNotDisturb, true);
    g.gate.show_requested();
    EXPECT_EQ(g.take(), Log{"show"});

    g.gate.reminder_due(true);
    g.gate.show_requested();
    EXPECT_EQ(g.take(), (Log{"waiting", "not waiting", "show"}));
    g.gate.set_sign(BusySign::DoNotDisturb, false);
    EXPECT_EQ(g.take(), Log{});
}

TEST(ReminderGate, AReminderDueAfterThePersonTurnedWaitingOffEndsTheWaiting) {
    LoggedGate g;
    g.gate.set_sign(BusySign::FullScreenWindow, true);
    g.gate.reminder_due(true);
    g.gate.reminder_due(false);
    EXPECT_EQ(g.take(), (Log{"waiting", "not waiting", "remind"}));
}

TEST(MayWait, OnlyAStoredFalseTurnsWaitingOff) {
    const std::pair<std::optional<Json>, bool> cases[] = {
        {std::nullopt, true},  {Json(true), true}, {Json(false), false},         {Json(nullptr), true},
        {Json("false"), true}, {Json(0), true},    {Json::array({false}), true},
    };
    for (const auto& [stored, expected] : cases) {
        EXPECT_EQ(may_wait(stored), expected) << (stored ? stored->dump() : "absent");
    }
}

}  // namespace
}  // namespace zelo
