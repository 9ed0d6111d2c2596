/*
 * Checks how ReminderShow brings the window forward without taking the keyboard from a person who
 * is typing. A Fixture joins a loop and a timer worked by hand, one recorded window and a script
 * of idle times. show() asks for the idle time; after recent input the window comes up unfocused
 * and a wait is queued, and run_next() plays the end of that wait. The tests compare the calls
 * made on the window, the delays asked for and the waits left over.
 */
#include "host/window/reminder_show.h"

#include <gtest/gtest.h>

#include <deque>
#include <thread>

#include "tests/host/fakes.h"

namespace zelo {
namespace {

using namespace std::chrono_literals;

// Answers each query with the next scripted idle time (none: the desktop cannot say).
class ScriptedIdle final : public InputIdleTime {
public:
    std::deque<std::optional<milliseconds>> answers;
    int queries = 0;
    void query(Reply reply) override {
        ++queries;
        // A query beyond the end of the script gets the same answer as a scripted nullopt, so a
        // script that is too short acts like a desktop without idle times.
        auto answer = answers.empty() ? std::nullopt : answers.front();
        if (!answers.empty()) answers.pop_front();
        // The reply comes before query() returns, so a test can look at the window straight after
        // the step that asked.
        reply(answer);
    }
};

class ManualTimer final : public LoopTimer {
public:
    // Keeps every delay asked for, also after its work has run, so the whole sequence can be
    // compared at the end.
    std::vector<milliseconds> delays;
    std::deque<std::function<void()>> due;
    void after(milliseconds delay, std::function<void()> work) override {
        delays.push_back(delay);
        due.push_back(std::move(work));
    }
    void run_next() {
        // Taken off the queue before it runs, because the work may call after() and queue the next
        // wait. The queue must not be empty here.
        auto work = std::move(due.front());
        due.pop_front();
        work();
    }
};

struct Fixture {
    testing::ManualLoop loop;
    ManualTimer timer;
    testing::OneWindow windows;
    ScriptedIdle idle;
    // Declared last because it is built from the four members above, and members are constructed
    // in the order of their declaration.
    ReminderShow reminder{loop, timer, windows, idle};

    Fixture(bool visible, bool focused, std::deque<std::optional<milliseconds>> answers) {
        windows.window.visible = visible;
        windows.window.focused = focused;
        windows.window.minimized = false;
        idle.answers = std::move(answers);
    }
    std::vector<std::string>& calls() { return windows.window.calls; }
};

TEST(ReminderShow, WithoutRecentInputOrIdleTimeItShowsAndFocusesAtOnce) {
    // 1000 ms is the edge: input exactly a second old already counts as rested, as does no answer
    // at all.
    for (const auto idle : {std::optional<milliseconds>{}, std::optional{1000ms}, std::optional{60000ms}}) {
        Fixture f(false, false, {idle});
        f.reminder.show();
        EXPECT_EQ(f.calls(), (std::vector<std::string>{"show", "focus"}));
        EXPECT_TRUE(f.timer.due.empty());
    }
}

TEST(ReminderShow, WhileTypingItComesForwardUnfocusedAndTakesTheFocusOnceInputHasRestedASecond) {
    // Typing at the show, still typing when the first pause would end, then a rest.
    Fixture f(false, false, {200ms, 300ms, 1005ms});
    // At 200 ms idle the wait is 1000 - 200 = 800 ms, at 300 ms it is 700 ms, and at 1005 ms the
    // focus is taken.
    f.reminder.show();
    EXPECT_EQ(f.calls(), (std::vector<std::string>{"show without focus"}));

    f.timer.run_next();
    EXPECT_EQ(f.calls(), (std::vector<std::string>{"show without focus"}));
    f.timer.run_next();
    EXPECT_EQ(f.calls(), (std::vector<std::string>{"show without focus", "focus"}));
    // Each wait lasts until the last input is a second old.
    EXPECT_EQ(f.timer.delays, (std::vector<milliseconds>{800ms, 700ms}));
    EXPECT_TRUE(f.timer.due.empty());
}

TEST(ReminderShow, TakesTheFocusOnlyOnceTheInputHasRestedAndThePagesQuietMomentIsOver) {
    // Rested at each look after the first; the page is not drawn at the first of them, then shown
    // for 400 ms (its quiet moment and margin are 1100 ms), then for 1100 ms.
    Fixture f(false, false, {200ms, 1100ms, 1300ms, 2000ms});
    auto& shown = f.windows.window.shown;
    f.reminder.show();
    // With no time to count from, the next look comes 100 ms later. At 400 ms shown, the wait is
    // the missing 1100 - 400 = 700 ms.
    shown = std::nullopt;
    f.timer.run_next();
    shown = 400ms;
    f.timer.run_next();
    EXPECT_EQ(f.calls(), (std::vector<std::string>{"show without focus"}));
    shown = 1100ms;
    f.timer.run_next();
    EXPECT_EQ(f.calls(), (std::vector<std::string>{"show without focus", "focus"}));
    EXPECT_EQ(f.timer.delays, (std::vector<milliseconds>{800ms, 100ms, 700ms}));
}

TEST(ReminderShow, AnIdleTimeLostWhileWaitingFocusesAsWithoutOne) {
    Fixture f(false, false, {100ms, std::nullopt});
    f.reminder.show();
    f.timer.run_next();
    EXPECT_EQ(f.calls(), (std::vector<std::string>{"show without focus", "focus"}));
}

TEST(ReminderShow, StopsWaitingWhenTheWindowIsHiddenFocusedOrMinimizedMeanwhile) {
    struct Case {
        const char* name;
        std::function<void(testing::RecordingWindow&)> meanwhile;
    };
    const Case cases[] = {
        {"hidden by its cross", [](auto& w) { w.visible = false; }},
        {"focused by a click or the tray", [](auto& w) { w.focused = true; }},
        {"minimized", [](auto& w) { w.minimized = true; }},
    };
    for (const auto& c : cases) {
        // The second answer, 2000 ms, would allow the focus, so its absence below is due to the
        // window's changed state alone.
        Fixture f(false, false, {100ms, 2000ms});
        f.reminder.show();
        c.meanwhile(f.windows.window);
        f.timer.run_next();
        EXPECT_EQ(f.calls(), (std::vector<std::string>{"show without focus"})) << c.name;
        EXPECT_TRUE(f.timer.due.empty()) << c.name;
    }
}

TEST(ReminderShow, WhileTypingAFocusedOrMinimizedWindowIsLeftAsItIs) {
    Fixture focused(true, true, {100ms});
    focused.reminder.show();
    Fixture minimized(true, false, {100ms});
    minimized.windows.window.minimized = true;
    minimized.reminder.show();
    EXPECT_TRUE(focused.calls().empty());
    EXPECT_TRUE(minimized.calls().empty());
    // No wait is queued either, so nothing takes the focus later.
    EXPECT_TRUE(focused.timer.due.empty() && minimized.timer.due.empty());
}

TEST(ReminderShow, ALaterShowReplacesTheWaitOfAnEarlierOne) {
    Fixture f(false, false, {100ms, 100ms, 2000ms, 2000ms});
    f.reminder.show();
    f.reminder.show();   // the window is up without the focus already: asked again, harmlessly
    f.timer.run_next();  // the first show's wait: stale, asks nothing
    // One query for each show. Had the stale wait asked too, it would have got the 2000 ms answer
    // and taken the focus early.
    EXPECT_EQ(f.idle.queries, 2);
    f.timer.run_next();
    EXPECT_EQ(f.calls(), (std::vector<std::string>{"show without focus", "show without focus", "focus"}));
}

TEST(ReminderShow, FromAWorkerTheShowRunsOnTheLoop) {
    Fixture f(false, false, {std::nullopt});
    // The worker has ended before the calls are checked, so an empty list means the work sits in
    // the loop and is not merely late.
    std::thread([&] { f.reminder.show(); }).join();
    EXPECT_TRUE(f.calls().empty());
    f.loop.drain();
    EXPECT_EQ(f.calls(), (std::vector<std::string>{"show", "focus"}));
}

}  // namespace
}  // namespace zelo
