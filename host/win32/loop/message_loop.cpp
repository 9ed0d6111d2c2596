/*
 * Runs work handed over from any thread on the thread that made the loop. post() queues it under
 * the mutex and sends a wake message if none is pending; the loop dispatches that to the hidden
 * window, whose handler calls run_posted(). Once run() has returned, post() refuses work.
 */
#include "host/win32/loop/message_loop.h"

#include "host/base/guard.h"
#include "host/base/loop_thread.h"

namespace zelo::win32 {
namespace {

constexpr UINT kRunPosted = WM_APP + 1;

}  // namespace

MessageLoop::MessageLoop()
    : loop_thread_(std::this_thread::get_id()),
      window_(L"Zelo-Vay event loop", HiddenWindow::Kind::MessageOnly,
              [this](UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
                  if (message != kRunPosted) return std::nullopt;
                  run_posted();
                  return 0;
              }) {
    remember_loop_thread();
}

MessageLoop::~MessageLoop() {
    const std::lock_guard lock(mutex_);
    ended_ = true;
}

bool MessageLoop::post(std::function<void()> work) {
    const std::lock_guard lock(mutex_);
    if (ended_) return false;
    queue_.push_back(std::move(work));
    // Three posts before the loop wakes make one message and one batch of three.
    if (!wake_posted_) {
        if (!PostMessageW(window_.handle(), kRunPosted, 0, 0)) {
            // The lock has been held since push_back, so the last entry is still this call's own.
            queue_.pop_back();
            return false;
        }
        wake_posted_ = true;
    }
    return true;
}

void MessageLoop::run_posted() {
    std::deque<std::function<void()>> batch;
    {
        const std::lock_guard lock(mutex_);
        // Taken out under the lock but run after its release, since work may call post(), which
        // locks the same mutex.
        batch.swap(queue_);
        wake_posted_ = false;
    }
    // Work posted while this batch runs goes behind it, with a wake message of its own.
    for (auto& work : batch) run_guarded("posted work", work);
}

void MessageLoop::run() {
    MSG message;
    // GetMessageW gives 0 for WM_QUIT and -1 for an error; both end the loop.
    while (!quitting_ && GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    const std::lock_guard lock(mutex_);
    ended_ = true;
}

void MessageLoop::quit() {
    quitting_ = true;
    PostQuitMessage(0);
}

}  // namespace zelo::win32
