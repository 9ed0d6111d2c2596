/*
 * Checks that a countdown told to the keeper can be taken up by the page that replaces a lost one.
 * A page tells its cycle with "keep", page_lost marks that the page went away, and the next
 * "resume" hands the cycle over once. Time is a variable the tests move, so no test waits.
 */
#include "host/bridge/countdown_keeper.h"

#include <gtest/gtest.h>

#include "host/base/args.h"

namespace zelo {
namespace {

using std::chrono::milliseconds;

// now is declared before keeper, whose clock reads it through this; adding to now is how a test
// lets time pass.
struct CountdownKeeperTest : ::testing::Test {
    CountdownKeeper::Clock::time_point now{};
    CountdownKeeper keeper{[this] { return now; }};

    // The reply has to arrive before handle returns: the callback writes to a local variable,
    // which is then returned.
    Answer call(const std::string& operation, const Json& args = Json::object()) {
        Answer answer;
        keeper.handle(operation, args, {"main"}, [&](Answer a) { answer = std::move(a); });
        return answer;
    }
    Json resume() { return call("resume").value; }
};

TEST_F(CountdownKeeperTest, APageLoadedInPlaceOfALostOneResumesTheCycleOnce) {
    ASSERT_TRUE(call("keep", {{"leftMs", 61000}, {"minutes", 1}}).ok);
    now += milliseconds(20500);
    EXPECT_EQ(resume(), nullptr) << "a page that replaced none (a first start, a person's reload) begins afresh";

    keeper.page_lost();
    // 61000 ms were left and 20500 have passed, so 40500 remain.
    EXPECT_EQ(resume(), (Json{{"leftMs", 40500}, {"minutes", 1}}));
    EXPECT_EQ(resume(), nullptr);
}

TEST_F(CountdownKeeperTest, ACycleThatFellDueWhileThePageWasAwayEndsAtOnce) {
    call("keep", {{"leftMs", 1000}, {"minutes", 15}});
    now += milliseconds(90000);
    keeper.page_lost();
    // 90000 ms passed with only 1000 left; the remainder stops at 0 instead of going negative.
    EXPECT_EQ(resume(), (Json{{"leftMs", 0}, {"minutes", 15}}));
}

TEST_F(CountdownKeeperTest, TheLatestCycleToldIsKeptAStoppedOneWithoutADeadline) {
    call("keep", {{"leftMs", 901000}, {"minutes", 15}});
    // A null leftMs is a stopped cycle: it replaces the running one and stays null however much
    // time passes.
    call("keep", {{"leftMs", nullptr}, {"minutes", 30}});
    keeper.page_lost();
    keeper.page_lost();  // lost again before the new page asked
    EXPECT_EQ(resume(), (Json{{"leftMs", nullptr}, {"minutes", 30}}));
}

TEST_F(CountdownKeeperTest, APageLostBeforeItToldAnyCycleHasNoneToResume) {
    keeper.page_lost();
    EXPECT_EQ(resume(), nullptr);
}

TEST_F(CountdownKeeperTest, ACycleOfTheWrongShapeIsRefusedAndTheKeptOneStays) {
    call("keep", {{"leftMs", 5000}, {"minutes", 1}});
    // Each entry breaks one rule: minutes must be a whole number, with 0 and 1441 both out of
    // range, and leftMs must be present, null or a number from 0 to kLongestCycleMs.
    const Json wrong[] = {
        {{"leftMs", 5000}, {"minutes", 0}},
        {{"leftMs", 5000}, {"minutes", 1.5}},
        {{"leftMs", 5000}, {"minutes", 1441}},
        {{"leftMs", 5000}, {"minutes", "15"}},
        {{"leftMs", -1}, {"minutes", 1}},
        {{"leftMs", "soon"}, {"minutes", 1}},
        {{"leftMs", CountdownKeeper::kLongestCycleMs + 1}, {"minutes", 1}},
        {{"minutes", 1}},
    };
    for (const Json& args : wrong) {
        // A refusal may be thrown as InvalidArgs or come back as a failed answer; both become an
        // Answer here, so one pair of checks serves.
        const Answer answer = [&] {
            try {
                return call("keep", args);
            } catch (const InvalidArgs& refused) {
                return Answer::failure(refused.what());
            }
        }();
        EXPECT_FALSE(answer.ok) << args.dump();
        EXPECT_NE(answer.value.get<std::string>().find("invalid args"), std::string::npos) << answer.value;
    }
    keeper.page_lost();
    EXPECT_EQ(resume(), (Json{{"leftMs", 5000}, {"minutes", 1}}));
}

}  // namespace
}  // namespace zelo
