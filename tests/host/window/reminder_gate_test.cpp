#include "host/window/reminder_gate.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/host/window/clock_timer.h"

namespace zelo {
namespace {

using namespace std::chrono_literals;

// A gate whose effects are written to one log, in the order they happen.
struct LoggedGate {
    std::vector<std::string> log;
    testing::ClockTimer timer;
    bool visible = true;
    int looks = 0;
    // What the desktop shows when asked for its signs; none unless set.
    std::optional<BusySign> shown_when_asked;
    ReminderGate gate{{
                          .show_reminder = [this] { log.push_back("remind"); },
                          .show_window = [this] { log.push_back("show"); },
                          .waiting_changed =
                              [this](bool waiting) { log.push_back(waiting ? "waiting" : "not waiting"); },
                          .window_visible = [this] { return visible; },
                          .look_at_signs =
                              [this] {
                                  ++looks;
                                  if (shown_when_asked) gate.set_sign(*shown_when_asked, true);
                              },
                      },
                      timer};
    // Empties the log as it returns it, so each expectation covers just what happened since the
    // take() before.
    std::vector<std::string> take() { return std::exchange(log, {}); }
};

using Log = std::vector<std::string>;

TEST(ReminderGate, ShowsAtOnceWhenNothingIsBusyOrThePersonDoesNotWantToWait) {
    LoggedGate idle;
    idle.gate.reminder_due(true);
    EXPECT_EQ(idle.take(), Log{"remind"});

    LoggedGate refusing;
    // The sign stands, but a reminder that may not wait ignores it, and no "waiting" is reported.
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

    // One of two signs goes, and clearing it twice changes nothing. A plain count of two would
    // have reached zero here and let the reminder out.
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
    // The request used up the waiting reminder, so the sign's going has nothing left to bring
    // forward.
    g.gate.set_sign(BusySign::DoNotDisturb, false);
    EXPECT_EQ(g.take(), Log{});
}

TEST(ReminderGate, AReminderDueAfterThePersonTurnedWaitingOffEndsTheWaiting) {
    LoggedGate g;
    g.gate.set_sign(BusySign::FullScreenWindow, true);
    g.gate.reminder_due(true);
    // This one may not wait: it ends the first one's waiting and shows while the sign still
    // stands, one "remind" for both.
    g.gate.reminder_due(false);
    EXPECT_EQ(g.take(), (Log{"waiting", "not waiting", "remind"}));
}

// A full-screen window covers the reminder the countdown brought forward.
void cover(LoggedGate& g) {
    g.gate.window_active(false);
    g.gate.set_sign(BusySign::FullScreenWindow, true);
}

TEST(ReminderGate, AReminderCoveredBeforeThePersonSawItGoesBackToWaitingAndComesAgain) {
    // Shown after waiting and never active; then shown at once and active for less than the quiet time.
    LoggedGate never_active;
    never_active.gate.set_sign(BusySign::FullScreenWindow, true);
    never_active.gate.reminder_due(true);
    never_active.gate.set_sign(BusySign::FullScreenWindow, false);
    // Time alone does not make a reminder seen: the window was not active during these 5000 ms, so
    // the cover still sends it back.
    never_active.timer.advance(5000ms);
    cover(never_active);
    EXPECT_EQ(never_active.take(), (Log{"waiting", "not waiting", "remind", "waiting"}));

    LoggedGate briefly_active;
    briefly_active.gate.reminder_due(true);
    briefly_active.gate.window_active(true);
    // One millisecond short of the quiet time, so the reminder still counts as unseen. The full
    // time, in the next test, makes it seen.
    briefly_active.timer.advance(ReminderGate::kQuietTime - 1ms);
    cover(briefly_active);
    briefly_active.timer.advance(5000ms);
    EXPECT_EQ(briefly_active.take(), (Log{"remind", "waiting"}));

    // Back out once full screen ends, and again not seen until active for the quiet time.
    briefly_active.gate.set_sign(BusySign::FullScreenWindow, false);
    cover(briefly_active);
    briefly_active.gate.set_sign(BusySign::FullScreenWindow, false);
    EXPECT_EQ(briefly_active.take(), (Log{"not waiting", "remind", "waiting", "not waiting", "remind"}));
}

TEST(ReminderGate, AReminderSeenHiddenOrShownOnRequestStaysOutWhenCovered) {
    LoggedGate seen;
    seen.gate.window_active(true);  // already active when it comes: the quiet time starts at once
    seen.gate.reminder_due(true);
    seen.timer.advance(ReminderGate::kQuietTime);
    cover(seen);
    EXPECT_EQ(seen.take(), Log{"remind"});

    LoggedGate answered;
    answered.gate.reminder_due(true);
    answered.gate.window_active(true);
    // A hidden window has no reminder left to cover, so it stays out although the quiet time never
    // ran to its end.
    answered.visible = false;  // answered and hidden within the quiet time
    cover(answered);
    EXPECT_EQ(answered.take(), Log{"remind"});

    LoggedGate requested;
    requested.gate.reminder_due(true);
    // From here the window is out because the person asked for it, and a cover no longer turns it
    // back into a waiting reminder.
    requested.gate.show_requested();
    cover(requested);
    EXPECT_EQ(requested.take(), (Log{"remind", "show"}));

    LoggedGate refusing;
    refusing.gate.reminder_due(false);
    cover(refusing);
    EXPECT_EQ(refusing.take(), Log{"remind"});
}

TEST(ReminderGate, ThePersonComingToAWaitingReminderEndsTheWaiting) {
    LoggedGate g;
    g.gate.set_sign(BusySign::DoNotDisturb, true);
    g.gate.reminder_due(true);
    // Becoming active ends the waiting without a "remind", and the sign's going afterwards adds
    // nothing.
    g.gate.window_active(true);
    g.gate.set_sign(BusySign::DoNotDisturb, false);
    EXPECT_EQ(g.take(), (Log{"waiting", "not waiting"}));
}

TEST(ReminderGate, WhileTheSessionIsAwayEveryReminderWaitsAndComesOnceItIsBack) {
    // Locked (or switched away) as a reminder falls due: it waits whatever the person chose, and
    // comes when the session is back even while a sign they let through still holds.
    for (const bool may_wait : {true, false}) {
        LoggedGate g;
        g.gate.set_sign(BusySign::SessionAway, true);
        g.gate.set_sign(BusySign::DoNotDisturb, true);
        g.gate.reminder_due(may_wait);
        g.gate.reminder_due(may_wait);
        EXPECT_EQ(g.take(), Log{"waiting"}) << may_wait;
        g.gate.set_sign(BusySign::SessionAway, false);
        EXPECT_EQ(g.take(), may_wait ? Log{} : (Log{"not waiting", "remind"})) << may_wait;
        g.gate.set_sign(BusySign::DoNotDisturb, false);
        EXPECT_EQ(g.take(), may_wait ? (Log{"not waiting", "remind"}) : Log{}) << may_wait;
    }

    // Locked just after it came out, before the person saw it: it comes again on their return.
    LoggedGate unseen;
    unseen.gate.reminder_due(true);
    unseen.gate.set_sign(BusySign::SessionAway, true);
    unseen.gate.set_sign(BusySign::SessionAway, false);
    EXPECT_EQ(unseen.take(), (Log{"remind", "waiting", "not waiting", "remind"}));

    // Seen, or answered and hidden: locking changes nothing.
    LoggedGate seen;
    seen.gate.window_active(true);
    seen.gate.reminder_due(true);
    seen.timer.advance(ReminderGate::kQuietTime);
    seen.gate.window_active(false);
    seen.gate.set_sign(BusySign::SessionAway, true);
    seen.gate.set_sign(BusySign::SessionAway, false);
    EXPECT_EQ(seen.take(), Log{"remind"});
}

TEST(ReminderGate, AsksForTheSignsAsAReminderFallsDueAndNeedsThemUntilItIsSeenOrAnswered) {
    LoggedGate asked;
    asked.shown_when_asked = BusySign::NotificationsInhibited;
    EXPECT_FALSE(asked.gate.needs_signs());
    asked.gate.reminder_due(true);
    EXPECT_EQ(asked.take(), Log{"waiting"}) << "the signs the desktop shows when asked count for this reminder";
    EXPECT_EQ(asked.looks, 1);
    EXPECT_TRUE(asked.gate.needs_signs());
    asked.gate.set_sign(BusySign::NotificationsInhibited, false);
    EXPECT_TRUE(asked.gate.needs_signs()) << "out, not seen yet";
    asked.gate.window_active(true);
    asked.timer.advance(ReminderGate::kQuietTime);
    EXPECT_FALSE(asked.gate.needs_signs()) << "seen";

    LoggedGate answered;
    answered.gate.reminder_due(true);
    answered.visible = false;
    EXPECT_FALSE(answered.gate.needs_signs());
    answered.gate.reminder_due(false);
    EXPECT_EQ(answered.looks, 1) << "a person who lets no reminder wait needs no signs";

    LoggedGate requested;
    requested.gate.reminder_due(true);
    requested.gate.show_requested();
    EXPECT_FALSE(requested.gate.needs_signs());
}

TEST(MayWait, OnlyAStoredFalseTurnsWaitingOff) {
    // The type counts as well as the value: the string "false", the number 0 and an array holding
    // false all leave waiting on.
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
