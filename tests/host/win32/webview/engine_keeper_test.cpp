// Keeping the web engine running, against fakes of the engine's environment and a clock the
// test moves.
#include "host/win32/webview/engine_keeper.h"

#include <gtest/gtest.h>

#include <deque>

#include "tests/host/win32/webview/fake_webview2.h"
#include "tests/host/window/clock_timer.h"

namespace zelo::win32 {
namespace {

using namespace std::chrono_literals;
using namespace zelo::win32::testing;
using zelo::testing::ClockTimer;

class EngineKeeperTest : public ::testing::Test {
protected:
    // The environment each attempt gets: the watched one unless the runtime is an older one.
    ICoreWebView2Environment* handed_out() {
        return watched ? static_cast<ICoreWebView2Environment*>(&environment) : &older_runtime;
    }

    // Each attempt's outcome, in turn; an attempt beyond them makes its environment.
    std::deque<HRESULT> outcomes;
    bool watched = true;
    FakeWatchedEnvironment environment;
    FakeEnvironment older_runtime;
    int made = 0, shown = 0;
    EngineKeeper::Lost lose;  // the loss of the web view shown last
    std::vector<std::string> gave_up;
    ClockTimer timer;
    EngineKeeper keeper{timer,
                        {.make_environment =
                             [this](const EngineKeeper::EnvironmentReady& ready) {
                                 ++made;
                                 const HRESULT outcome = outcomes.empty() ? S_OK : outcomes.front();
                                 if (!outcomes.empty()) outcomes.pop_front();
                                 ready(outcome, SUCCEEDED(outcome) ? handed_out() : nullptr);
                             },
                         .show =
                             [this](EngineKeeper::Environment, EngineKeeper::Lost lost) {
                                 ++shown;
                                 lose = std::move(lost);
                             },
                         .give_up =
                             [this](const char* message, const std::string& why) {
                                 gave_up.push_back(std::string(message) + " " + why);
                             }},
                        {.release_limit = 10s, .first_pause = 1s, .retries = 3, .settled = 60s}};
};

TEST_F(EngineKeeperTest, ALostBrowserIsMadeAgainOnlyOnceItsProcessesHaveEndedAndAPauseHasPassed) {
    keeper.start();
    ASSERT_EQ(made, 1);
    ASSERT_EQ(shown, 1);
    ASSERT_TRUE(environment.exited);

    lose("the web engine's browser process ended");
    lose("the web engine's browser process ended");  // told again: still one loss
    timer.advance(5s);
    EXPECT_EQ(made, 1) << "the user-data folder is still held";
    environment.browser_exited();
    timer.advance(999ms);
    EXPECT_EQ(made, 1);
    timer.advance(1ms);
    EXPECT_EQ(made, 2);
    EXPECT_EQ(shown, 2);
    // The old environment's watch went with it, and the new one is watched.
    EXPECT_EQ(environment.removed, 1);
    EXPECT_TRUE(environment.exited);
    EXPECT_TRUE(gave_up.empty());
}

// The runtime of an older version, without the event, or an event that never comes.
TEST_F(EngineKeeperTest, WithoutTheBrowsersEndTheTimeLimitEndsTheWait) {
    for (const bool with_the_event : {true, false}) {
        SCOPED_TRACE(with_the_event ? "the event never comes" : "an older runtime");
        watched = with_the_event;
        made = 0;
        keeper.start();
        lose("the web engine's browser process ended");
        timer.advance(10s + 999ms);
        EXPECT_EQ(made, 1);
        timer.advance(1ms);
        EXPECT_EQ(made, 2);
        timer.advance(60s);  // the new web view lasts, which clears the count for the next round
    }
}

TEST_F(EngineKeeperTest, FailuresInARowWaitTwiceAsLongEachTimeThenTheKeeperGivesUpWithTheLastReason) {
    outcomes = {E_ACCESSDENIED, E_ACCESSDENIED, E_ACCESSDENIED, HRESULT_FROM_WIN32(ERROR_INVALID_STATE)};
    keeper.start();
    for (const auto pause : {1s, 2s, 4s}) {
        const int before = made;
        timer.advance(pause - 1ms);
        EXPECT_EQ(made, before);
        timer.advance(1ms);
        EXPECT_EQ(made, before + 1) << pause.count();
    }
    EXPECT_EQ(shown, 0);
    ASSERT_EQ(gave_up.size(), 1u);
    EXPECT_EQ(gave_up[0].rfind("building the application failed: the web engine cannot start: ", 0), 0u) << gave_up[0];
    EXPECT_NE(gave_up[0].find("(0x8007139F)"), std::string::npos) << gave_up[0];
    timer.advance(1h);
    EXPECT_EQ(made, 4);
}

// A web view lost soon after it was made counts as another failure; one that lasted clears the
// count. Giving up after a web view was shown says that the engine stopped.
TEST_F(EngineKeeperTest, AWebViewLostSoonCountsAsAFailureAndOneThatLastedClearsTheCount) {
    keeper.start();
    lose("the web engine's browser process ended");
    environment.browser_exited();
    timer.advance(1s);
    ASSERT_EQ(shown, 2);
    lose("the web view cannot be made: unknown error (0x80004005)");
    environment.browser_exited();
    timer.advance(1999ms);
    EXPECT_EQ(shown, 2) << "the second failure in a row waits 2 s";
    timer.advance(1ms);
    ASSERT_EQ(shown, 3);

    timer.advance(60s);
    for (const auto pause : {1s, 2s, 4s}) {
        const int before = shown;
        lose("the web engine's browser process ended");
        environment.browser_exited();
        timer.advance(pause);
        EXPECT_EQ(shown, before + 1) << pause.count();
    }
    EXPECT_TRUE(gave_up.empty());
    lose("the web engine's browser process ended");
    EXPECT_EQ(gave_up,
              std::vector<std::string>{
                  "The web engine stopped and cannot be started again: the web engine's browser process ended"});
}

}  // namespace
}  // namespace zelo::win32
