#include "host/win32/desktop/notification_state.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "host/win32/desktop/notification_state_watch.h"
#include "tests/host/window/clock_timer.h"

namespace zelo::win32 {
namespace {

using namespace std::chrono_literals;
using State = std::optional<QUERY_USER_NOTIFICATION_STATE>;

TEST(NotificationState, EachStateOfTheShellGivesItsBusySign) {
    // "Busy" and "app" are full screen only with the foreground window over its whole monitor:
    // the shell says the same for the Start menu, and some overlays on an empty desktop.
    const struct {
        QUERY_USER_NOTIFICATION_STATE state;
        std::optional<BusySign> sign, sign_when_covered;
    } cases[] = {
        {QUNS_NOT_PRESENT, BusySign::SessionAway, BusySign::SessionAway},
        {QUNS_BUSY, std::nullopt, BusySign::FullScreenWindow},
        {QUNS_RUNNING_D3D_FULL_SCREEN, BusySign::FullScreenWindow, BusySign::FullScreenWindow},
        {QUNS_PRESENTATION_MODE, BusySign::NotificationsInhibited, BusySign::NotificationsInhibited},
        {QUNS_ACCEPTS_NOTIFICATIONS, std::nullopt, std::nullopt},
        {QUNS_QUIET_TIME, BusySign::DoNotDisturb, BusySign::DoNotDisturb},
        {QUNS_APP, std::nullopt, BusySign::FullScreenWindow},
        {static_cast<QUERY_USER_NOTIFICATION_STATE>(99), std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(busy_sign_of(c.state, false), c.sign) << "state " << c.state;
        EXPECT_EQ(busy_sign_of(c.state, true), c.sign_when_covered) << "state " << c.state << ", covered";
    }
}

// Wine's shell answers with QUNS_ACCEPTS_NOTIFICATIONS (a stub that always says so); a desktop
// with nothing in full screen says the same.
TEST(NotificationState, TheShellsAnswerOnAQuietDesktopShowsNoSign) {
    const State state = notification_state();
    ASSERT_TRUE(state) << "SHQueryUserNotificationState failed";
    EXPECT_EQ(*state, QUNS_ACCEPTS_NOTIFICATIONS);
    EXPECT_EQ(busy_sign_of(*state, false), std::nullopt);
}

std::string text(BusySign sign, bool present) {
    static const char* const names[] = {"full screen", "do not disturb", "notifications inhibited", "away"};
    return std::string(present ? "+" : "-") + names[static_cast<int>(sign)];
}

// The watch over a shell whose state the test sets, for as long as the test needs it; what it
// told, in order.
struct Watched {
    testing::ClockTimer timer;
    State state;
    bool needed = true;
    int reads = 0;
    std::vector<std::string> told;
    NotificationStateWatch watch{timer, [this](BusySign sign, bool present) { told.push_back(text(sign, present)); },
                                 [this] { return needed; },
                                 [this] {
                                     ++reads;
                                     return state;
                                 },
                                 [] { return true; }};
    Watched() { watch.look(); }
    // Sets the state for the next read, a second later, and takes what that tells.
    std::vector<std::string> next(State now) {
        state = now;
        told.clear();
        timer.advance(NotificationStateWatch::kPollInterval);
        return told;
    }
};

TEST(NotificationStateWatch, ReadsAtOnceAndEverySecondAndTellsOnlyChanges) {
    Watched w;
    EXPECT_EQ(w.reads, 1);
    EXPECT_TRUE(w.told.empty());  // nothing known yet is no sign
    EXPECT_EQ(w.next(QUNS_PRESENTATION_MODE), std::vector<std::string>{"+notifications inhibited"});
    EXPECT_TRUE(w.next(QUNS_PRESENTATION_MODE).empty());
    EXPECT_EQ(w.next(QUNS_QUIET_TIME), (std::vector<std::string>{"+do not disturb", "-notifications inhibited"}));
    // A failed read counts as no sign.
    EXPECT_EQ(w.next(std::nullopt), std::vector<std::string>{"-do not disturb"});
    EXPECT_TRUE(w.next(QUNS_ACCEPTS_NOTIFICATIONS).empty());
    EXPECT_EQ(w.reads, 6);
    w.watch.look();  // reading already
    EXPECT_EQ(w.reads, 6);
}

TEST(NotificationStateWatch, ReadsOnlyWhileNeededAndThenForgetsWhatItTold) {
    Watched w;
    EXPECT_EQ(w.next(QUNS_BUSY), std::vector<std::string>{"+full screen"});
    w.next(QUNS_QUIET_TIME);
    w.needed = false;
    EXPECT_EQ(w.next(QUNS_QUIET_TIME), (std::vector<std::string>{"-full screen", "-do not disturb"}));
    w.timer.advance(NotificationStateWatch::kSettleTime * 10);
    EXPECT_EQ(w.reads, 3);
    EXPECT_EQ(w.told, (std::vector<std::string>{"-full screen", "-do not disturb"}));

    // Asked again: the state as it is now, at once.
    w.told.clear();
    w.needed = true;
    w.state = QUNS_BUSY;
    w.watch.look();
    EXPECT_EQ(w.told, std::vector<std::string>{"+full screen"});
    EXPECT_EQ(w.reads, 4);
}

TEST(NotificationStateWatch, TheReadAskedForCountsEvenWhenNothingNeedsTheSignsYet) {
    Watched w;
    w.needed = false;
    w.state = QUNS_PRESENTATION_MODE;
    w.watch.look();  // reading already: the state comes at the next read, which is still due
    EXPECT_TRUE(w.told.empty());
    w.timer.advance(NotificationStateWatch::kPollInterval);
    EXPECT_EQ(w.reads, 1);

    w.watch.look();
    EXPECT_EQ(w.told, std::vector<std::string>{"+notifications inhibited"});
    EXPECT_EQ(w.reads, 2);
}

TEST(NotificationStateWatch, FullScreenEndsOnlyOnceItsEndHasLastedPastTheNextRead) {
    Watched w;
    EXPECT_EQ(w.next(QUNS_BUSY), std::vector<std::string>{"+full screen"});
    // Away for one read, back at the next: nothing changed for the person's reminder.
    EXPECT_TRUE(w.next(QUNS_ACCEPTS_NOTIFICATIONS).empty());
    EXPECT_TRUE(w.next(QUNS_RUNNING_D3D_FULL_SCREEN).empty());
    EXPECT_TRUE(w.next(QUNS_ACCEPTS_NOTIFICATIONS).empty());
    EXPECT_TRUE(w.next(QUNS_ACCEPTS_NOTIFICATIONS).empty());
    w.timer.advance(NotificationStateWatch::kSettleTime - NotificationStateWatch::kPollInterval - 1ms);
    EXPECT_TRUE(w.told.empty());
    w.timer.advance(1ms);
    EXPECT_EQ(w.told, std::vector<std::string>{"-full screen"});
}

TEST(NotificationStateWatch, ASignThatReplacesAnotherIsToldBeforeTheOtherEnds) {
    Watched w;
    w.next(QUNS_PRESENTATION_MODE);
    EXPECT_EQ(w.next(QUNS_BUSY), (std::vector<std::string>{"+full screen", "-notifications inhibited"}));
    EXPECT_EQ(w.next(QUNS_QUIET_TIME), std::vector<std::string>{"+do not disturb"});
    w.timer.advance(NotificationStateWatch::kSettleTime);
    EXPECT_EQ(w.told, (std::vector<std::string>{"+do not disturb", "-full screen"}));
}

TEST(NotificationStateWatch, TheSessionIsAwayWhileItsNoticesOrTheLastReadSaySoAndItsReturnEndsBoth) {
    Watched w;
    w.watch.session_changed(true);
    EXPECT_EQ(w.told, std::vector<std::string>{"+away"});
    EXPECT_TRUE(w.next(QUNS_NOT_PRESENT).empty());
    EXPECT_TRUE(w.next(QUNS_ACCEPTS_NOTIFICATIONS).empty()) << "still locked, says the session";
    w.told.clear();
    w.watch.session_changed(false);
    EXPECT_EQ(w.told, std::vector<std::string>{"-away"});

    // A screen saver (no notice), then a lock under it: back only when the session says so,
    // which ends what the last read said too.
    EXPECT_EQ(w.next(QUNS_NOT_PRESENT), std::vector<std::string>{"+away"});
    w.watch.session_changed(true);
    w.watch.session_changed(false);
    EXPECT_EQ(w.told, (std::vector<std::string>{"+away", "-away"}));
    // Away replacing presentation mode is told before presentation mode ends.
    w.next(QUNS_PRESENTATION_MODE);
    EXPECT_EQ(w.next(QUNS_NOT_PRESENT), (std::vector<std::string>{"+away", "-notifications inhibited"}));

    // Reading stops: what the reads said is forgotten, the session's notices are not.
    w.watch.session_changed(true);
    w.needed = false;
    EXPECT_TRUE(w.next(QUNS_NOT_PRESENT).empty());
    w.watch.session_changed(false);
    EXPECT_EQ(w.told, std::vector<std::string>{"-away"});
}

}  // namespace
}  // namespace zelo::win32
