/*
 * Sends JSON messages to a Bridge as a page would and checks the scripts that come back. The
 * fixture connects the bridge to a hand-driven loop, two workers, a recording page and a single
 * fake window, and gtest builds it anew for each test. Most tests use call(), which posts one
 * message, runs the loop until an answer arrives and turns it into "ok" or "error". Tests about
 * raw text, several answers or lost pages use receive() and read the page themselves. Effects on
 * the window are read from its list of calls.
 */
#include "host/bridge/bridge.h"

#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <stdexcept>

#include "host/base/args.h"
#include "host/bridge/builtin_services.h"
#include "host/window/window_ops.h"
#include "tests/host/fakes.h"

namespace zelo {
namespace {

using testing::ManualLoop;
using testing::OneWindow;
using testing::RecordingPage;

// The loop and the tasks stand before the bridge because its initialiser takes them, and members
// are built in declaration order.
struct BridgeFixture : ::testing::Test {
    ManualLoop loop;
    TaskRunner tasks{2};
    Bridge bridge{loop, tasks};
    RecordingPage page;
    OneWindow windows;
    // Atomic because the command runs on a worker while the test thread reads the count.
    std::atomic<int> show_window_runs{0};

    BridgeFixture() {
        bridge.attach_page("main", page);
        bridge.register_service("window", std::make_shared<WindowService>(windows));
        bridge.register_service("app", std::make_shared<AppInfoService>("Zelo Vay", "1.0.0"));
        bridge.register_service("event", std::make_shared<EventService>());
        bridge.register_command("show_window", [this](const Json&, const Respond& respond) {
            // Counted before answering, so a test that has seen the answer also sees the new
            // count.
            ++show_window_runs;
            respond(Answer::success());
        });
    }

    // Posts one call and returns the answer: {"ok": value} or {"error": text}.
    Json call(const std::string& cmd, Json args = Json::object()) {
        // The first call uses 1000 and 2000, the second 1001 and 2001. The id that comes back
        // tells success from failure, and the two ranges stay apart for up to 1000 calls in a
        // test.
        const uint32_t callback = 1000 + next_id_, error = 2000 + next_id_;
        ++next_id_;
        args["cmd"] = cmd;
        args["callback"] = callback;
        args["error"] = error;
        // Taken before the message is sent, because some answers are given at once, inside
        // receive().
        const size_t before = page.answers().size();
        bridge.receive("main", args.dump());
        loop.run_until([&] { return page.answers().size() > before; });
        auto answers = page.answers();
        // Reached when the wait runs out. The plain string equals none of the expected objects, so
        // the caller's comparison fails and nothing is read past the end.
        if (answers.size() <= before) return "no answer";
        const auto& settled = answers[before];
        if (settled.id == callback) return {{"ok", settled.value}};
        // An id that belongs to neither function of this call fails the test.
        EXPECT_EQ(settled.id, error);
        return {{"error", settled.value}};
    }

private:
    uint32_t next_id_ = 0;
};

// Each row is a command, its arguments and the whole answer, with error texts compared word for
// word. A null under "ok" is a success without a value, and arguments a command does not use are
// ignored. The size 600 by 240 is the fixed one of the fake window.
TEST_F(BridgeFixture, AnswersEachCallWithItsHandlersResultOrTheErrorText) {
    struct Case {
        std::string cmd;
        Json args;
        Json expected;
    };
    const Case cases[] = {
        {"show_window", Json::object(), {{"ok", nullptr}}},
        {"show_window", {{"anything", {1, 2}}}, {{"ok", nullptr}}},
        {"open_door", Json::object(), {{"error", "command open_door not found"}}},
        {"plugin:store|set", {{"path", "x"}}, {{"error", "plugin store not found"}}},
        {"plugin:app|name", Json::object(), {{"ok", "Zelo Vay"}}},
        {"plugin:app|version", Json::object(), {{"ok", "1.0.0"}}},
        {"plugin:window|innerSize", {{"label", "main"}}, {{"ok", {{"width", 600}, {"height", 240}}}}},
        {"plugin:window|isVisible",
         Json::object(),
         {{"error", "invalid args `label` for command `isVisible`: missing field `label`"}}},
        {"plugin:window|setResizable",
         {{"label", "main"}, {"value", "yes"}},
         {{"error",
           "invalid args `value` for command `setResizable`: invalid type: string \"yes\", expected a boolean"}}},
        {"plugin:window|setSize",
         {{"label", "main"}, {"value", {{"width", 10}}}},
         {{"error", "invalid args `value` for command `setSize`: missing or non-numeric field `height`"}}},
        {"plugin:window|hide", {{"label", "other"}}, {{"error", "window not found: other"}}},
        {"plugin:event|listen",
         {{"event", 3}},
         {{"error", "invalid args `event` for command `listen`: invalid type: number 3, expected a string"}}},
    };
    for (const auto& c : cases) EXPECT_EQ(call(c.cmd, c.args), c.expected) << c.cmd << " " << c.args;
    // Two rows name show_window, so two runs show that no other row reached it.
    EXPECT_EQ(show_window_runs, 2);
}

// Refused operations must be answered with an error that names them and must not touch the window.
// The fake window can carry out "show", so the empty list of calls shows that the refusal comes
// first. An empty operation name is refused in the same way.
TEST_F(BridgeFixture, RefusesWindowOperationsThatAreNotEnabled) {
    for (const char* op :
         {"center", "setTitle", "show", "setDecorations", "setContentProtected", "setMinSize", "setFullscreen",
          "setIcon", "setSkipTaskbar", "setCursorGrab", "setIgnoreCursorEvents", "print", ""}) {
        const Json answer = call(std::string("plugin:window|") + op, {{"label", "main"}});
        // Needed before reading the text, as an answer without "error" has no string to get.
        ASSERT_TRUE(answer.contains("error")) << op;
        EXPECT_NE(answer["error"].get<std::string>().find(std::string("window > ") + op), std::string::npos) << op;
    }
    EXPECT_TRUE(windows.window.calls.empty());
}

TEST_F(BridgeFixture, CarriesOutTheEnabledChanges) {
    call("plugin:window|hide", {{"label", "main"}});
    call("plugin:window|setSize", {{"label", "main"}, {"value", {{"width", 700}, {"height", 300}}}});
    // The toggle follows the window's state, which the fake updates: the first call maximizes, the
    // second restores.
    call("plugin:window|internalToggleMaximize", {{"label", "main"}});
    call("plugin:window|internalToggleMaximize", {{"label", "main"}});
    // On a window of fixed size internalToggleMaximize does nothing, while toggleMaximize still
    // maximizes. That is why the list below has one "maximize" after "unmaximize" and not two.
    windows.window.resizable = false;
    call("plugin:window|internalToggleMaximize", {{"label", "main"}});
    call("plugin:window|toggleMaximize", {{"label", "main"}});
    call("plugin:window|startDragging", {{"label", "main"}});
    EXPECT_EQ(windows.window.calls,
              (std::vector<std::string>{"hide", "size 700x300", "maximize", "unmaximize", "maximize", "drag"}));
}

TEST_F(BridgeFixture, EnabledOperationsLeaveAHiddenWindowHidden) {
    windows.window.visible = false;
    windows.window.focused = false;
    // On a hidden window setFocus leaves no call at all, so it neither shows nor focuses it. The
    // same command on a visible window, further down, gives "focus".
    call("plugin:window|setFocus", {{"label", "main"}});
    EXPECT_EQ(windows.window.calls, std::vector<std::string>{});
    windows.window.visible = true;
    call("plugin:window|setFocus", {{"label", "main"}});
    EXPECT_EQ(windows.window.calls, std::vector<std::string>{"focus"});
}

TEST_F(BridgeFixture, SizesAndPositionsMustBeSaneWholeNumbersAndSizesFitTheMonitor) {
    const auto set = [&](const char* op, Json value) {
        return call(std::string("plugin:window|") + op, {{"label", "main"}, {"value", value}});
    };
    // The values are too large, negative, zero, fractional and one above the limit of 32767. The
    // error repeats the value that was sent.
    for (const Json& width : {Json(1e10), Json(-500), Json(0), Json(10.5), Json(32768)}) {
        const Json answer = set("setSize", {{"width", width}, {"height", 300}});
        EXPECT_EQ(answer, (Json{{"error",
                                 "invalid args `value` for command `setSize`: field `width` must be a whole "
                                 "number from 1 to 32767, got " +
                                     to_compact_text(width)}}))
            << width;
    }
    // Unlike sizes, positions may be zero or negative, down to -32768.
    EXPECT_EQ(set("setPosition", {{"x", 0}, {"y", -40000}}),
              (Json{{"error",
                     "invalid args `value` for command `setPosition`: field `y` must be a whole number from "
                     "-32768 to 32767, got -40000"}}));
    // None of the refused values may have reached the window.
    EXPECT_TRUE(windows.window.calls.empty());

    // 30000.0 is accepted because it is a whole number, though written as a float. Both sides pass
    // the range check and are then cut to the fake monitor, so 30000 by 30000 becomes 1920 by
    // 1080.
    EXPECT_EQ(set("setSize", {{"width", 30000}, {"height", 30000.0}}), (Json{{"ok", nullptr}}));
    EXPECT_EQ(set("setPosition", {{"x", -20}, {"y", 5}}), (Json{{"ok", nullptr}}));
    EXPECT_EQ(windows.window.calls, (std::vector<std::string>{"size 1920x1080", "position"}));
}

// Throws without ever using its Respond, so the answer the test sees must come from the bridge
// catching the exception.
struct ThrowingService final : HostService {
    void handle(const std::string&, const Json&, const CallContext&, Respond) override {
        throw std::runtime_error("the service broke");
    }
};

TEST_F(BridgeFixture, AHandlerThatThrowsIsAnsweredWithAnErrorAndTheBridgeGoesOn) {
    bridge.register_service("broken", std::make_shared<ThrowingService>());
    bridge.register_command("explode",
                            [](const Json&, const Respond&) { throw std::logic_error("the command broke"); });
    ::testing::internal::CaptureStderr();
    // The text of the exception becomes the error text, for a service and for a plain command
    // alike.
    EXPECT_EQ(call("plugin:broken|op"), (Json{{"error", "the service broke"}}));
    EXPECT_EQ(call("explode"), (Json{{"error", "the command broke"}}));
    ::testing::internal::GetCapturedStderr();
    // A normal call afterwards shows that the workers and the bridge still run.
    EXPECT_EQ(call("plugin:app|name"), (Json{{"ok", "Zelo Vay"}}));
}

TEST_F(BridgeFixture, RefusesMessagesNestedTooDeeplyWithoutReadingThem) {
    // Builds arrays within arrays: nested(3) is [[[]]].
    const auto nested = [](int levels) { return std::string(levels, '[') + std::string(levels, ']'); };
    const std::string ids = R"("callback":5,"error":6)";
    // The store's deepest value still passes.
    const std::string deepest_kept = nested(Bridge::kMaxMessageNesting - 1);
    // The message object is itself one level, so a value one level below the limit brings the
    // whole message exactly to the limit.
    bridge.receive("main", R"({"cmd":"show_window",)" + ids + R"(,"v":)" + deepest_kept + "}");
    // A million levels, with the reply functions named before or after the nesting.
    const std::string deep = nested(1'000'000);
    bridge.receive("main", R"({"cmd":"show_window",)" + ids + R"(,"v":)" + deep + "}");
    bridge.receive("main", R"({"v":)" + deep + R"(,"cmd":"show_window",)" + ids + "}");
    // Three messages with readable functions give three answers: one from the command and two
    // refusals.
    loop.run_until([&] { return page.answers().size() == 3; });
    // The refusals are answered at once, the command from a worker: compare regardless of order.
    std::multiset<std::pair<uint32_t, std::string>> settled;
    // Id 5 stands for success and 6 for failure. A multiset keeps both of the identical refusals,
    // where a set would merge them.
    for (const auto& answer : page.answers()) settled.insert({answer.id, answer.value.dump()});
    const std::string refusal = R"("invalid message: nested deeper than 128 levels")";
    EXPECT_EQ(settled, (std::multiset<std::pair<uint32_t, std::string>>{{5, "null"}, {6, refusal}, {6, refusal}}));
    // Only the message at the limit ran the command; the two refused ones did not.
    EXPECT_EQ(show_window_runs, 1);
    // Without readable reply functions: one line on standard error.
    ::testing::internal::CaptureStderr();
    bridge.receive("main", deep);
    // The callback is an array here and not a number, so there is no function to answer through.
    bridge.receive("main", R"({"callback":[5],"error":6,"v":)" + deep + "}");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "ignored a page message that is not a JSON object\n"
              "ignored a page message: invalid message: nested deeper than 128 levels\n");
}

TEST_F(BridgeFixture, DropsOrRejectsMalformedMessages) {
    ::testing::internal::CaptureStderr();
    // None of these holds two usable function ids. Some are no JSON object, one names no
    // functions, and the rest have a callback that is negative, fractional or 4294967296, one more
    // than 32 bits can hold.
    for (const char* raw :
         {"not json", "[1,2]", "42", R"({"cmd":"show_window"})", R"({"cmd":"show_window","callback":-1,"error":2})",
          R"({"cmd":"show_window","callback":4294967296,"error":2})",
          R"({"cmd":"show_window","callback":1.5,"error":2})"})
        bridge.receive("main", raw);
    const std::string log = ::testing::internal::GetCapturedStderr();
    // One line on standard error for each of the seven messages.
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 7) << log;
    loop.drain();
    EXPECT_TRUE(page.answers().empty());

    // With both functions named, a bad "cmd" is answered through the failure function.
    bridge.receive("main", R"({"cmd": 7, "callback": 1, "error": 4294967295})");
    loop.drain();
    ASSERT_EQ(page.answers().size(), 1u);
    // The largest 32-bit number is still a valid id, and the answer comes through the error
    // function.
    EXPECT_EQ(page.answers()[0].id, 4294967295u);
}

TEST_F(BridgeFixture, EventsReachEveryPageThroughItsDispatcher) {
    RecordingPage second;
    bridge.attach_page("other", second);
    // An empty optional means that the event was passed on; otherwise emit returns an error.
    EXPECT_EQ(bridge.emit("store://change", {{"path", ".settings.dat"}}), std::nullopt);
    loop.drain();
    ASSERT_EQ(page.scripts.size(), 1u);
    // The script first tests window.__ZELO__, so a page without the dispatcher skips the event.
    // Each page gets its own script, because windowLabel is the label under which that page was
    // attached.
    EXPECT_EQ(
        page.scripts[0],
        R"(window.__ZELO__&&window.__ZELO__.dispatch({"event":"store://change","windowLabel":"main","payload":{"path":".settings.dat"}}))");
    ASSERT_EQ(second.scripts.size(), 1u);
    EXPECT_NE(second.scripts[0].find(R"("windowLabel":"other")"), std::string::npos);

    // From here the loop's post() returns false, which emit must report to its caller.
    loop.accepting_ = false;
    EXPECT_TRUE(bridge.emit("store://change", nullptr).has_value());
}

TEST_F(BridgeFixture, AnswersForADetachedPageAreDropped) {
    bridge.detach_page("main");
    bridge.receive("main", R"({"cmd":"plugin:app|name","callback":1,"error":2})");
    loop.drain();
    // Reads the scripts and not the parsed answers, so a script of any kind would fail the test.
    EXPECT_TRUE(page.scripts.empty());
}

// The function is named by an underscore and the id, and is called only if it exists. Quotes are
// escaped as JSON demands, while "</script>" and U+2028 pass through unchanged.
TEST(AnswerScript, EmbedsTheValueAsJson) {
    EXPECT_EQ(answer_script(7, Json("a\"b</script>\u2028")),
              "window[\"_7\"]&&window[\"_7\"](\"a\\\"b</script>\u2028\")");
}

}  // namespace
}  // namespace zelo
