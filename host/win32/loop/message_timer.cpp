/*
 * Runs each piece of work once after its delay: after() starts a system timer and files the work
 * under its id, and WM_TIMER brings that id back to fired().
 */
#include "host/win32/loop/message_timer.h"

#include "host/base/fatal.h"
#include "host/base/guard.h"
#include "host/win32/wide_text.h"

namespace zelo::win32 {

MessageTimer::MessageTimer()
    : window_(L"Zelo-Vay timer", HiddenWindow::Kind::MessageOnly,
              [this](UINT message, WPARAM wparam, LPARAM) -> std::optional<LRESULT> {
                  if (message != WM_TIMER) return std::nullopt;
                  fired(wparam);
                  return 0;
              }) {}

void MessageTimer::after(milliseconds delay, std::function<void()> work) {
    const UINT_PTR id = next_id_++;
    // The system raises a shorter delay to its minimum of 10 ms.
    if (!SetTimer(window_.handle(), id, static_cast<UINT>(delay.count()), nullptr))
        fatal("Cannot start a timer.", error_text(GetLastError()));
    waiting_.emplace(id, std::move(work));
}

void MessageTimer::fired(UINT_PTR id) {
    // A system timer repeats until it is killed, so this comes before the work, which may take
    // longer than the delay.
    KillTimer(window_.handle(), id);
    const auto found = waiting_.find(id);
    if (found == waiting_.end()) return;
    // Moved out and erased before it runs, so the work may itself call after() and change the map.
    const std::function<void()> work = std::move(found->second);
    waiting_.erase(found);
    run_guarded("timed work", work);
}

}  // namespace zelo::win32
