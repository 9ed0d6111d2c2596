/*
 * Brings the web engine up and makes it again after a failure, with growing pauses, until too many
 * failures come in a row. An attempt asks for an environment, keeps it and hands it to the show
 * step; a reported loss then waits for the old browser process to exit, or for a time limit,
 * before the next attempt is scheduled. Callbacks can arrive late, so they carry the attempt's
 * number and a weak pointer to the keeper, and do nothing once either is out of date.
 */
#include "host/win32/webview/engine_keeper.h"

#include <iostream>

#include "host/base/fatal.h"
#include "host/win32/webview/com_callback.h"
#include "host/win32/webview/com_query.h"
#include "host/win32/wide_text.h"

namespace zelo::win32 {
namespace {

using BrowserProcessExited =
    ComCallback<ICoreWebView2BrowserProcessExitedEventHandler, IID_ICoreWebView2BrowserProcessExitedEventHandler,
                ICoreWebView2Environment*, ICoreWebView2BrowserProcessExitedEventArgs*>;

// What the person can do when the engine cannot be made to run.
constexpr char kRepairTheEngine[] =
    "If this message comes back, repair the Microsoft Edge WebView2 Runtime (in Settings, under Apps) or install "
    "it again from https://developer.microsoft.com/microsoft-edge/webview2/ .";

}  // namespace

EngineKeeper::EngineKeeper(LoopTimer& timer, Steps steps, Timing timing)
    : timer_(timer), steps_(std::move(steps)), timing_(timing), self_(std::make_shared<EngineKeeper*>(this)) {
    if (!steps_.give_up)
        steps_.give_up = [](const char* message, const std::string& why) { fatal(message, why, kRepairTheEngine); };
}

// The pointer is cleared first, so a callback that still runs finds no keeper.
EngineKeeper::~EngineKeeper() {
    *self_ = nullptr;
    forget_environment();
}

// Raising the number makes every answer and timer of the earlier attempt stale.
void EngineKeeper::attempt() {
    forget_environment();
    lost_ = false;
    const unsigned current = ++attempt_;
    steps_.make_environment(
        [this, current, self = std::weak_ptr<EngineKeeper*>(self_)](HRESULT result, Environment made_now) {
            if (const auto keeper = self.lock(); keeper && *keeper && current == attempt_)
                made(result, std::move(made_now));
        });
}

void EngineKeeper::made(HRESULT result, Environment environment) {
    const unsigned current = attempt_;
    // Success without an environment is a failure too. Nothing is held then, so the retry skips
    // the wait for a browser exit.
    if (FAILED(result) || !environment) return lost(current, "the web engine cannot start: " + error_text(result));
    environment_ = std::move(environment);
    watch_browser_exit();
    // Failures count as consecutive until an attempt has lasted this long. A lost attempt keeps
    // its number until the next begins, so the flag is checked too: zeroing the count then would
    // spoil the pause computed from it.
    later(timing_.settled, [this] {
        if (!lost_) failures_ = 0;
    });
    shown_once_ = true;
    steps_.show(environment_, [this, current, self = std::weak_ptr<EngineKeeper*>(self_)](const std::string& why) {
        if (const auto keeper = self.lock(); keeper && *keeper) lost(current, why);
    });
}

// An attempt fails once: a later report on the same web view changes nothing. The next attempt
// waits for the old browser process to let go of the user-data folder.
void EngineKeeper::lost(unsigned attempt, const std::string& why) {
    if (attempt != attempt_ || lost_) return;
    lost_ = true;
    // With 3 retries, the fourth failure in a row gives up.
    if (++failures_ > timing_.retries)
        return steps_.give_up(shown_once_ ? "The web engine stopped and cannot be started again:"
                                          : "building the application failed:",
                              why);
    std::cerr << "The web view is lost (" << why << "); making it again, try " << failures_ << " of " << timing_.retries
              << "." << std::endl;
    if (!environment_ || browser_exited_) return released();
    waiting_for_release_ = true;
    // The exit event and this limit race; the flag lets only the first of them schedule the next
    // attempt.
    later(timing_.release_limit, [this] {
        if (waiting_for_release_) released();
    });
}

void EngineKeeper::released() {
    waiting_for_release_ = false;
    // The pause doubles with each failure: 1, 2, then 4 times the first pause. The count is at
    // least 1 here, since a loss has just raised it.
    later(timing_.first_pause * (1 << (failures_ - 1)), [this] { attempt(); });
}

// An older runtime without the event is given the time limit alone.
void EngineKeeper::watch_browser_exit() {
    browser_exited_ = false;
    const auto events = query<ICoreWebView2Environment5>(environment_.Get(), IID_ICoreWebView2Environment5);
    if (!events) return;
    const unsigned current = attempt_;
    auto* handler = BrowserProcessExited::make(
        [this, current, self = std::weak_ptr<EngineKeeper*>(self_)](ICoreWebView2Environment*,
                                                                    ICoreWebView2BrowserProcessExitedEventArgs*) {
            if (const auto keeper = self.lock(); !keeper || !*keeper || current != attempt_) return S_OK;
            browser_exited_ = true;
            if (waiting_for_release_) released();
            return S_OK;
        });
    watching_exit_ = SUCCEEDED(events->add_BrowserProcessExited(handler, &exit_watch_));
    // The handler starts with one reference, ours; a successful registration holds its own.
    handler->Release();
}

// Timers are not cancelled: work whose attempt has been replaced, or whose keeper is gone, is
// dropped when it fires.
void EngineKeeper::later(milliseconds delay, std::function<void()> work) {
    timer_.after(delay, [this, current = attempt_, self = std::weak_ptr<EngineKeeper*>(self_), work = std::move(work)] {
        if (const auto keeper = self.lock(); keeper && *keeper && current == attempt_) work();
    });
}

// The exit handler is removed while the environment is still held, since removal goes through it.
// Calling this with no environment does nothing.
void EngineKeeper::forget_environment() {
    if (watching_exit_)
        if (const auto events = query<ICoreWebView2Environment5>(environment_.Get(), IID_ICoreWebView2Environment5))
            events->remove_BrowserProcessExited(exit_watch_);
    watching_exit_ = false;
    environment_.Reset();
}

}  // namespace zelo::win32
