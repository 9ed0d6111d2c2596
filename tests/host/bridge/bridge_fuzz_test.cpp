// Random and malformed call messages: the bridge never crashes, and every message that names
// both of its page functions gets exactly one answer through one of them.
#include <gtest/gtest.h>

#include <random>

#include "host/bridge/builtin_services.h"
#include "host/window/window_ops.h"
#include "tests/host/fakes.h"

namespace zelo {
namespace {

// Every label leads to no window, so window commands end in an error answer. The abort makes the
// test die at once if a call ever asks for the main window.
class NoWindows final : public WindowDirectory {
public:
    PageWindow* find(const std::string&) override { return nullptr; }
    NativeWindow& main_window() override { std::abort(); }
};

// Beyond depth 2 the choice shrinks from seven kinds to the five scalar ones. That ends the
// recursion: containers occur at depths 0, 1 and 2, and whatever sits at depth 3 is a scalar.
Json random_value(std::mt19937& rng, int depth = 0) {
    switch (rng() % (depth > 2 ? 5 : 7)) {
        case 0: return nullptr;
        case 1: return bool(rng() % 2);
        // Shifts the 32-bit random number to the range -2147483648 to 2147483647, so negative
        // values occur too.
        case 2: return int64_t(rng()) - int64_t(1u << 31);
        case 3: return double(rng()) / 7.0;
        case 4: {
            std::string s;
            // Up to seven arbitrary bytes, which are often not valid UTF-8.
            for (auto i = rng() % 8; i > 0; --i) s += char(rng() % 256);
            return s;
        }
        case 5: {
            Json a = Json::array();
            for (auto i = rng() % 4; i > 0; --i) a.push_back(random_value(rng, depth + 1));
            return a;
        }
        default: {
            Json o = Json::object();
            for (auto i = rng() % 4; i > 0; --i)
                o[std::string(1, char('a' + rng() % 26))] = random_value(rng, depth + 1);
            return o;
        }
    }
}

TEST(BridgeFuzz, RandomMessagesNeverCrashAndNamedCallsAreAnsweredOnce) {
    testing::ManualLoop loop;
    TaskRunner tasks(2);
    Bridge bridge(loop, tasks);
    testing::RecordingPage page;
    NoWindows windows;
    bridge.attach_page("main", page);
    bridge.register_service("window", std::make_shared<WindowService>(windows));
    bridge.register_service("app", std::make_shared<AppInfoService>("Zelo Vay", "1.0.0"));
    bridge.register_service("event", std::make_shared<EventService>());
    bridge.register_command("show_window", [](const Json&, const Respond& respond) { respond(Answer::success()); });

    const char* commands[] = {"show_window",
                              "plugin:window|hide",
                              "plugin:window|setSize",
                              "plugin:app|name",
                              "plugin:event|listen",
                              "plugin:event|unlisten",
                              "plugin:store|get",
                              "plugin:",
                              "plugin:window",
                              "",
                              "nope",
                              "plugin:|"};
    // The fixed seed makes each run send the same messages, so a failure can be repeated.
    std::mt19937 rng(20261216);
    ::testing::internal::CaptureStderr();
    size_t named = 0;
    std::multiset<uint32_t> expected_ids;
    for (int i = 0; i < 20000; ++i) {
        Json message = Json::object();
        const bool name_functions = rng() % 4 != 0;
        // Nine in ten messages take a command from the list; the others get a value of any type,
        // often not a string.
        if (rng() % 10 != 0) message["cmd"] = commands[rng() % std::size(commands)];
        else message["cmd"] = random_value(rng);
        // Intact messages use six-digit ids, damaged ones seven digits: replacing one character
        // of a damaged message cannot turn its ids into those of another call.
        const bool damage = rng() % 8 == 0;
        const uint32_t base = damage ? 1000000 : 100000;
        // The callback id is odd and the error id is the even number after it. For i = 0 an intact
        // message gets 100001 and 100002, for i = 19999 it gets 139999 and 140000, so no two calls
        // share an id.
        const uint32_t callback = base + 2 * i + 1, error = base + 2 * i + 2;
        if (name_functions) {
            message["callback"] = callback;
            message["error"] = error;
        } else if (rng() % 2) {
            // Half of the messages without both functions still carry a callback of any type, but
            // no error function.
            message["callback"] = random_value(rng);
        }
        // One-letter keys cannot overwrite "cmd", "callback", "error", "label" or "value".
        for (auto extra = rng() % 4; extra > 0; --extra)
            message[std::string(1, char('a' + rng() % 26))] = random_value(rng);
        if (rng() % 3 == 0) message["label"] = rng() % 2 ? Json("main") : random_value(rng);
        if (rng() % 3 == 0) message["value"] = random_value(rng);

        // The replace handler puts U+FFFD in place of invalid UTF-8. The default handler would
        // throw here, in the test itself.
        std::string text = message.dump(-1, ' ', false, Json::error_handler_t::replace);
        if (damage) text[rng() % text.size()] = char(rng() % 256);
        bridge.receive("main", text);
        // A damaged message may or may not still name its functions, so no answer is demanded for
        // it.
        if (name_functions && !damage) {
            ++named;
            expected_ids.insert(callback);
        }
        // Runs the posted work now and then, so the queue does not grow through all 20000
        // messages.
        if (i % 500 == 0) loop.drain();
    }
    std::map<uint32_t, int> answered;  // call (its callback id) -> answers
    // Counts answers by call: an even id is an error function and maps to the callback before it,
    // as 100002 to 100001. An answer through each function of one call therefore counts as two.
    // The map is rebuilt on each use because run_until asks repeatedly.
    auto count_answers = [&] {
        answered.clear();
        for (const auto& a : page.answers()) ++answered[a.id % 2 ? a.id : a.id - 1];
        return std::all_of(expected_ids.begin(), expected_ids.end(), [&](uint32_t id) { return answered.count(id); });
    };
    // This also returns when the wait runs out, so the checks below decide the outcome.
    loop.run_until(count_answers);
    ::testing::internal::GetCapturedStderr();

    // About 13125 are expected, 20000 * 3/4 * 7/8. The bound keeps the test from passing with
    // hardly any calls to check.
    EXPECT_GT(named, 10000u);
    // A call without an answer is entered here with a count of 0 and fails.
    for (uint32_t callback : expected_ids) EXPECT_EQ(answered[callback], 1) << "call " << callback;
    // Also covers damaged messages that were still answered: they too may get one answer at most.
    for (const auto& [call, count] : answered) EXPECT_EQ(count, 1) << "call " << call;
}

}  // namespace
}  // namespace zelo
