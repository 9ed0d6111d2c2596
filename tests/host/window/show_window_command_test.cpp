/*
 * Calls the show-window command from a worker thread against a loop that runs its work only when
 * drained. The cases check that the answer comes within the call, while the reminder waits for the
 * loop.
 */
#include "host/window/show_window_command.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "tests/host/fakes.h"

namespace zelo {
namespace {

struct CommandRun {
    std::vector<bool> reminders;  // each reminder_due's may_wait, on the loop thread
    std::vector<Answer> answers;
};

// Calls the command from a worker, as the bridge does, with `stored` as the person's setting.
void call_from_worker(testing::ManualLoop& loop, const std::optional<Json>& stored, CommandRun& run) {
    const auto command = show_window_command(
        loop, [stored] { return stored; }, [&run](bool may_wait) { run.reminders.push_back(may_wait); });
    // Joined before returning, so the caller reads `run` only after the worker has finished with
    // it and needs no lock.
    std::thread([&] {
        command(Json::object(), [&run](const Answer& answer) { run.answers.push_back(answer); });
    }).join();
}

TEST(ShowWindowCommand, HandsTheReminderToTheLoopWithThePersonsChoiceAndAnswersAtOnce) {
    // Only a stored false gives may_wait false: an absent setting and the string "no" both count
    // as true.
    for (const auto& [stored, may_wait] :
         {std::pair{std::optional<Json>{}, true}, {Json(false), false}, {Json(true), true}, {Json("no"), true}}) {
        testing::ManualLoop loop;
        CommandRun run;
        call_from_worker(loop, stored, run);
        EXPECT_EQ(run.answers.size(), 1u);
        // Still empty after the answer: the reminder is run by drain(), not by the worker.
        EXPECT_TRUE(run.reminders.empty());
        loop.drain();
        EXPECT_EQ(run.reminders, std::vector<bool>{may_wait});
    }
}

TEST(ShowWindowCommand, ACallAfterTheLoopHasEndedIsAnsweredAndDropped) {
    testing::ManualLoop loop;
    loop.accepting_ = false;
    CommandRun run;
    call_from_worker(loop, std::nullopt, run);
    ASSERT_EQ(run.answers.size(), 1u);
    EXPECT_TRUE(run.answers.front().ok);
}

}  // namespace
}  // namespace zelo
