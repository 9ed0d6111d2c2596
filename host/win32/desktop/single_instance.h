#pragma once
#include <windows.h>

#include <functional>
#include <memory>
#include <string>

#include "host/win32/loop/hidden_window.h"

namespace zelo::win32 {

// One running copy per user session. The first copy owns the mutex "Local\<name>" and a
// message-only window of the class "<name> instance"; a later copy finds that window, asks it to
// show its window, lets it take the foreground, and is told that it is not the sole copy.
class SingleInstance {
public:
    // Claims the name now; the answer is known when this returns.
    explicit SingleInstance(const std::wstring& name);
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    bool sole_copy() const { return window_ != nullptr; }
    // What a later copy's request does here; requests wait in the message queue until the loop runs.
    void on_show_requested(std::function<void()> show) { show_ = std::move(show); }

private:
    // Asks the running copy to show its window; false when none answered in time.
    static bool ask_running_copy(const std::wstring& class_name);

    HANDLE mutex_ = nullptr;
    std::unique_ptr<HiddenWindow> window_;
    std::function<void()> show_;
};

}  // namespace zelo::win32
