#pragma once
#include <map>

#include "host/base/loop_timer.h"
#include "host/win32/loop/hidden_window.h"

namespace zelo::win32 {

// LoopTimer on the loop thread's message queue: one system timer per delay, each with an id of
// its own, stopped when it first fires. Loop thread only.
class MessageTimer final : public LoopTimer {
public:
    MessageTimer();
    void after(milliseconds delay, std::function<void()> work) override;

private:
    void fired(UINT_PTR id);

    HiddenWindow window_;
    std::map<UINT_PTR, std::function<void()>> waiting_;
    UINT_PTR next_id_ = 1;
};

}  // namespace zelo::win32
