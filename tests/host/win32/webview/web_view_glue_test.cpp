// The glue between the web view and the program, against fakes of the web view's own
// interfaces: the engine itself does not run under Wine.
#include <gtest/gtest.h>
#include <zlib.h>

#include <sstream>

#include "host/win32/webview/app_origin_requests.h"
#include "host/win32/webview/origin_policy.h"
#include "host/win32/webview/page_messages.h"
#include "host/win32/webview/web_view_page.h"
#include "host/win32/wide_text.h"
#include "tests/host/fakes.h"
#include "tests/host/win32/webview/fake_webview2.h"

namespace zelo::win32 {
namespace {

using namespace zelo::win32::testing;
using zelo::testing::ManualLoop;

std::vector<uint8_t> compressed(std::string_view text) {
    // compressBound gives the largest size the result can have. compress2 then overwrites `size`
    // with the real length, and the resize below cuts the buffer to it; without that cut the blob
    // would end in stray zero bytes.
    uLongf size = compressBound(text.size());
    std::vector<uint8_t> out(size);
    compress2(out.data(), &size, reinterpret_cast<const Bytef*>(text.data()), text.size(), 5);
    out.resize(size);
    return out;
}

const std::string kScript = "export const answer = 42;";
// Variables of one file are initialised from top to bottom, so the script must come before its
// blob, and the blob before the asset table that uses it.
const std::vector<uint8_t> kScriptBlob = compressed(kScript);
// No "/index.html": a path that matches nothing finds no page to fall back on.
const std::vector<EmbeddedAsset> kAssets{{"/_app/immutable/entry/start.js", kScriptBlob}};

TEST(AppOriginRequest, IsAnsweredFromTheAssetsWithStatusContentTypeHeadersAndBytes) {
    FakeEnvironment environment;
    // The query is part of the address but not of the asset's path, so "?v=1" must not keep
    // start.js from being found.
    FakeResourceRequestedArgs args(L"zelo://localhost/_app/immutable/entry/start.js?v=1");
    std::ostringstream log;
    ASSERT_EQ(answer_app_origin_request(&args, &environment, kAssets, log), S_OK);

    // The same object, not just an equal one: the answer has to be made by the environment that
    // was passed in.
    ASSERT_EQ(args.response.Get(), &environment.response);
    EXPECT_EQ(environment.response.status, 200);
    EXPECT_EQ(environment.response.reason, L"OK");
    // Compared as one exact string, so the order of the headers matters, as does the CRLF that
    // stands between them but not after the last.
    EXPECT_EQ(environment.response.headers,
              L"Content-Type: text/javascript\r\nAccess-Control-Allow-Origin: zelo://localhost");
    // The asset is stored compressed and the response has no Content-Encoding header, so the bytes
    // must already be decompressed when they reach the engine.
    EXPECT_EQ(environment.response.body(), kScript);
    EXPECT_EQ(log.str(), "");
}

TEST(AppOriginRequest, ForAPathNoAssetAnswersIs404WithTheReason) {
    FakeEnvironment environment;
    FakeResourceRequestedArgs args(L"zelo://localhost/missing");
    std::ostringstream log;
    // A missing asset is still an answered request, so the result is S_OK and the failure shows in
    // the status alone.
    ASSERT_EQ(answer_app_origin_request(&args, &environment, kAssets, log), S_OK);

    ASSERT_EQ(args.response.Get(), &environment.response);
    EXPECT_EQ(environment.response.status, 404);
    EXPECT_EQ(environment.response.headers, L"Content-Type: text/plain; charset=utf-8");
    // The path is named without its leading slash: "/missing" becomes "missing".
    EXPECT_EQ(environment.response.body(), "asset not found: missing");
}

TEST(NavigationPolicy, OnlyTheApplicationOriginIsLoaded) {
    const struct {
        const wchar_t* url;
        bool allowed;
    } cases[] = {
        {L"zelo://localhost/", true},
        {L"zelo://localhost", true},
        {L"zelo://localhost/settings", true},
        {L"zelo://localhostile/", false},
        {L"https://example.com/", false},
        {L"file:///C:/Users/someone/dropped.html", false},
        {L"about:blank", false},
        {L"", false},
    };
    for (const auto& c : cases) {
        FakeNavigationArgs args(c.url);
        // Cancelling is a decision and not an error, so the handler returns S_OK for refused
        // addresses too.
        EXPECT_EQ(keep_navigation_in_app_origin(&args), S_OK);
        EXPECT_EQ(args.cancelled, !c.allowed) << utf8(c.url);
    }
}

TEST(PageMessages, GoToTheirChannelOnlyFromTheApplicationOrigin) {
    std::vector<std::string> bridge;
    int shown = 0;
    // The first route receives the text of messages on the "zelo" channel; the second is called
    // without arguments for "zeloPageShown".
    const PageMessageRoutes routes{[&](const std::string& text) { bridge.push_back(text); }, [&] { ++shown; }};
    const auto post = [&](std::wstring source, std::wstring text, bool is_string = true) {
        FakeMessageArgs args(std::move(source), std::move(text), is_string);
        // Refused messages also give S_OK, so what tells them apart is that neither route is
        // called.
        EXPECT_EQ(route_page_message(&args, routes), S_OK);
    };

    // The envelope's text is itself JSON, escaped once more. Parsing the envelope takes off one
    // layer, so the bridge gets {"cmd":"x"} as a string and not as a parsed object.
    post(L"zelo://localhost/", LR"({"channel":"zelo","text":"{\"cmd\":\"x\"}"})");
    post(L"zelo://localhost/settings", LR"({"channel":"zeloPageShown","text":""})");
    // Refused: another origin, not a string, not the envelope, a channel nobody listens on.
    post(L"https://example.com/", LR"({"channel":"zelo","text":"{}"})");
    post(L"zelo://localhost/", LR"({"channel":"zelo","text":"{}"})", false);
    // Here the text is an object where the envelope needs a string, so it is refused although its
    // channel is known.
    post(L"zelo://localhost/", LR"({"channel":"zelo","text":{"cmd":"x"}})");
    post(L"zelo://localhost/", L"not json");
    post(L"zelo://localhost/", LR"({"channel":"other","text":"{}"})");

    // The vector holds exactly the first message: comparing the whole of it also proves that none
    // of the refused ones got through.
    EXPECT_EQ(bridge, std::vector<std::string>{R"({"cmd":"x"})"});
    EXPECT_EQ(shown, 1);
}

// The web view made in a window, with its page, over the fakes.
class WebViewPageTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Must come before the page is made: the fake environment answers the request for a
        // controller at once, and with none set it would report a failure.
        environment.controller = &controller;
        page = std::make_unique<WebViewPage>(nullptr, ComPtr<ICoreWebView2Environment>(&environment),
                                             WebViewPage::Setup{.window_label = "main",
                                                                .page = "index.html",
                                                                .assets = kAssets,
                                                                .bridge = bridge,
                                                                .page_shown = nullptr,
                                                                .page_lost = [this] { ++pages_lost; },
                                                                .engine_lost =
                                                                    [this](const std::string& why) {
                                                                        ++engines_lost;
                                                                        last_loss = why;
                                                                    }});
    }
    // The callbacks write to the counters and to `last_loss`, which are declared after `page` and
    // so are destroyed before it. Ending the page here keeps them alive for anything it reports on
    // its way out.
    void TearDown() override { page.reset(); }

    FakeWebView& view() { return controller.view; }

    ManualLoop loop;
    TaskRunner tasks{1};
    // Built from the loop and the task runner, so it has to be declared after them; the page in
    // turn refers to the bridge and comes later still.
    Bridge bridge{loop, tasks};
    FakeEnvironment environment;
    FakeController controller;
    std::unique_ptr<WebViewPage> page;
    int pages_lost = 0, engines_lost = 0;
    std::string last_loss;
};

TEST_F(WebViewPageTest, AddsTheBridgeScriptBeforeLoadingTheOriginsRoot) {
    ASSERT_TRUE(view().script_added);
    EXPECT_NE(view().added_script.find(L"window.chrome.webview.postMessage"), std::wstring::npos);
    // The window's label is written into the script as a quoted string.
    EXPECT_NE(view().added_script.find(L"\"main\""), std::wstring::npos);
    // Nothing is loaded until the script is in place.
    EXPECT_EQ(view().calls, std::vector<std::string>{"script"});

    // The test acts as the engine here and confirms the script; this is what sets off the
    // navigation.
    view().script_added->Invoke(S_OK, L"id");
    EXPECT_EQ(view().calls, (std::vector<std::string>{"script", "navigate"}));
    // The page is loaded by the origin's root even though the setup names "index.html".
    EXPECT_EQ(view().navigated_to, L"zelo://localhost/");
}

TEST_F(WebViewPageTest, AnswersTheOriginAndKeepsNavigationsAndWindowsInIt) {
    EXPECT_EQ(view().resource_filter, L"zelo://localhost/*");
    FakeResourceRequestedArgs request(L"zelo://localhost/_app/immutable/entry/start.js");
    ASSERT_EQ(view().resource_requested->Invoke(&view(), &request), S_OK);
    EXPECT_EQ(environment.response.body(), kScript);

    // Top-level and frame navigations are separate events with separate registrations, so each
    // handler is put to the same two addresses.
    for (auto* handler : {view().navigation_starting.Get(), view().frame_navigation_starting.Get()}) {
        FakeNavigationArgs away(L"https://example.com/"), inside(L"zelo://localhost/settings");
        ASSERT_EQ(handler->Invoke(&view(), &away), S_OK);
        ASSERT_EQ(handler->Invoke(&view(), &inside), S_OK);
        EXPECT_TRUE(away.cancelled);
        EXPECT_FALSE(inside.cancelled);
    }
    // Checks the registration alone; the handler is not invoked.
    EXPECT_TRUE(view().new_window_requested);
}

TEST_F(WebViewPageTest, APageCallReachesTheBridgeAndItsAnswerRunsInThePage) {
    FakeMessageArgs call(L"zelo://localhost/",
                         LR"({"channel":"zelo","text":"{\"cmd\":\"plugin:nothing|x\",\"callback\":1,\"error\":2}"})");
    ASSERT_EQ(view().message_received->Invoke(&view(), &call), S_OK);
    // The answer comes through the loop, which this test runs by hand; before draining it nothing
    // can be expected in `executed`.
    loop.drain();
    ASSERT_EQ(view().executed.size(), 1u);
    // The call names 1 as its callback and 2 as its error callback. No plugin is called "nothing",
    // so the answer goes to "_2" with the reason, and the script first checks that this function
    // exists.
    EXPECT_EQ(view().executed[0], LR"(window["_2"]&&window["_2"]("plugin nothing not found"))");

    FakeMessageArgs foreign(
        L"https://example.com/",
        LR"({"channel":"zelo","text":"{\"cmd\":\"plugin:nothing|x\",\"callback\":3,\"error\":4}"})");
    // Other callback numbers are used for the foreign call, but the count is enough to show that
    // it got no answer: it stays at the one script from before.
    ASSERT_EQ(view().message_received->Invoke(&view(), &foreign), S_OK);
    loop.drain();
    EXPECT_EQ(view().executed.size(), 1u);
}

// The page is loaded again only when its process is gone. A page that stops answering is
// reported every few seconds while the machine is busy: loading it again would restart its
// countdown each time.
TEST_F(WebViewPageTest, OnlyAnEndedPageProcessLoadsThePageAgainAndOnlyALostBrowserMakesANewWebView) {
    // When the browser process ends, the page is lost with it, but loading again would be of no
    // use in a web view whose engine is gone: hence page_lost and engine_lost without a load. When
    // just the page's process ends, the web view survives and can load the page itself.
    const struct {
        COREWEBVIEW2_PROCESS_FAILED_KIND kind;
        bool page_loaded_again, page_lost, engine_lost;
    } cases[] = {
        {COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_EXITED, true, true, false},
        {COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_UNRESPONSIVE, false, false, false},
        {COREWEBVIEW2_PROCESS_FAILED_KIND_BROWSER_PROCESS_EXITED, false, true, true},
        {COREWEBVIEW2_PROCESS_FAILED_KIND_FRAME_RENDER_PROCESS_EXITED, false, false, false},
        {COREWEBVIEW2_PROCESS_FAILED_KIND_GPU_PROCESS_EXITED, false, false, false},
        {COREWEBVIEW2_PROCESS_FAILED_KIND_UTILITY_PROCESS_EXITED, false, false, false},
    };
    view().script_added->Invoke(S_OK, L"id");  // the first load
    for (const auto& c : cases) {
        // `calls` grows over the whole test and already holds the script and the first load, so
        // each case counts from its own starting size.
        const size_t loads = view().calls.size();
        pages_lost = engines_lost = 0;
        FakeProcessFailure failure(c.kind);
        // Unresponsiveness comes again and again while the page is busy.
        for (int time = 0; time < 3; ++time) ASSERT_EQ(view().process_failed->Invoke(&view(), &failure), S_OK);
        // Three reports must give three loads, not one: each ended process is acted upon, with no
        // memory of the earlier reports. Since the script is not added again, the growth consists
        // of navigations.
        EXPECT_EQ(view().calls.size() - loads, c.page_loaded_again ? 3u : 0u) << c.kind;
        EXPECT_EQ(pages_lost, c.page_lost ? 3 : 0) << c.kind;
        EXPECT_EQ(engines_lost, c.engine_lost ? 3 : 0) << c.kind;
    }
    EXPECT_EQ(view().navigated_to, L"zelo://localhost/");
}

// A web view that is not visible is in the engine's background state, where the page's timers
// are throttled: it stays visible whatever the window does, and the page hears from the window
// whether it is on screen. Each page is loaded hidden and shown once laid out.
TEST_F(WebViewPageTest, EachPageLoadsHiddenThenTheWebViewStaysVisibleWhileTheWindowHidesAndShows) {
    // Sends what the page posts once it is laid out, the signal on which the web view is made
    // visible.
    const auto laid_out = [&] {
        FakeMessageArgs shown(L"zelo://localhost/", LR"({"channel":"zeloPageShown","text":""})");
        ASSERT_EQ(view().message_received->Invoke(&view(), &shown), S_OK);
    };
    view().script_added->Invoke(S_OK, L"id");
    // The load itself hides the web view, before the page has said anything.
    EXPECT_EQ(controller.visibility, std::vector<BOOL>{FALSE});
    laid_out();
    EXPECT_EQ(controller.visibility, (std::vector<BOOL>{FALSE, TRUE}));

    for (const bool window_seen : {false, true, false}) {
        // Both calls are made for each change: the first must leave the controller's visibility
        // alone, while the second must reach the page as a script.
        page->set_visible(window_seen);
        page->tell_on_screen(window_seen);
    }
    EXPECT_EQ(controller.visibility, (std::vector<BOOL>{FALSE, TRUE}));
    // The optional chaining lets the script do nothing in a page that has not defined the
    // function, instead of throwing.
    EXPECT_EQ(view().executed, (std::vector<std::wstring>{L"window.__ZELO__?.windowOnScreen?.(false)",
                                                          L"window.__ZELO__?.windowOnScreen?.(true)",
                                                          L"window.__ZELO__?.windowOnScreen?.(false)"}));

    // The page loaded again after its process ended starts hidden too.
    FakeProcessFailure ended(COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_EXITED);
    ASSERT_EQ(view().process_failed->Invoke(&view(), &ended), S_OK);
    // The new load adds a second FALSE, and the web view waits for the page's message again before
    // it is shown.
    EXPECT_EQ(controller.visibility, (std::vector<BOOL>{FALSE, TRUE, FALSE}));
    laid_out();
    EXPECT_EQ(controller.visibility, (std::vector<BOOL>{FALSE, TRUE, FALSE, TRUE}));
}

TEST_F(WebViewPageTest, AWebViewThatCannotBeMadeIsReportedAsLostWithTheReason) {
    // Ends the page that SetUp made, so that the count below belongs to the failed one alone.
    page.reset();
    engines_lost = 0;
    environment.controller = nullptr;  // the engine answers E_FAIL
    page = std::make_unique<WebViewPage>(nullptr, ComPtr<ICoreWebView2Environment>(&environment),
                                         WebViewPage::Setup{.window_label = "main",
                                                            .page = "index.html",
                                                            .assets = kAssets,
                                                            .bridge = bridge,
                                                            .page_shown = nullptr,
                                                            .page_lost = nullptr,
                                                            .engine_lost = [this](const std::string& why) {
                                                                ++engines_lost;
                                                                last_loss = why;
                                                            }});
    // The fake environment reports its failure during construction, so the loss has been told by
    // the time the constructor returns. It must be told exactly once.
    EXPECT_EQ(engines_lost, 1);
    EXPECT_EQ(last_loss.rfind("the web view cannot be made: ", 0), 0u) << last_loss;
    EXPECT_NE(last_loss.find("(0x80004005)"), std::string::npos) << last_loss;
}

TEST_F(WebViewPageTest, ABridgeScriptThatCannotBeAddedIsReportedAsLostAndNothingIsLoaded) {
    // A failed completion of the script takes the place of the success that the other tests send.
    view().script_added->Invoke(E_ACCESSDENIED, nullptr);
    // No "navigate" follows: a page loaded without its bridge script could not reach the program.
    EXPECT_EQ(view().calls, std::vector<std::string>{"script"});
    EXPECT_EQ(engines_lost, 1);
    EXPECT_EQ(last_loss.rfind("the page's bridge: ", 0), 0u) << last_loss;
}

TEST_F(WebViewPageTest, ClosesTheWebViewWhenDestroyedAndLeavesTheBridge) {
    page.reset();
    // The controller and its view belong to the fixture, so they can still be examined after the
    // page is gone.
    EXPECT_TRUE(controller.closed);
    // The page is no longer the bridge's: an answer for it goes nowhere.
    bridge.answer("main", 1, 2, Answer::success(nullptr));
    // Runs whatever the answer may have queued, so that the check below would catch a script sent
    // late.
    loop.drain();
    EXPECT_TRUE(view().executed.empty());
}

}  // namespace
}  // namespace zelo::win32
