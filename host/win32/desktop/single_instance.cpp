#include "host/win32/desktop/single_instance.h"

#include <iostream>

namespace zelo::win32 {
namespace {

constexpr UINT kShowRequest = WM_APP + 1;

}  // namespace

SingleInstance::SingleInstance(const std::wstring& name) {
    mutex_ = CreateMutexW(nullptr, FALSE, (L"Local\\" + name).c_str());
    const bool another_runs = mutex_ != nullptr && GetLastError() == ERROR_ALREADY_EXISTS;
    const std::wstring class_name = name + L" instance";
    if (another_runs) {
        if (!ask_running_copy(class_name))
            std::cerr << "Another copy runs, but its window could not be asked to show." << std::endl;
        return;
    }
    // Without a mutex (the system refused one) this copy runs on its own.
    window_ = std::make_unique<HiddenWindow>(class_name.c_str(), HiddenWindow::Kind::MessageOnly,
                                             [this](UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
                                                 if (message != kShowRequest) return std::nullopt;
                                                 if (show_) show_();
                                                 return 0;
                                             });
}

SingleInstance::~SingleInstance() {
    window_.reset();
    if (mutex_) CloseHandle(mutex_);
}

bool SingleInstance::ask_running_copy(const std::wstring& class_name) {
    // The running copy makes its window right after the mutex: a copy started at the same moment
    // may look before it exists.
    for (int attempt = 0; attempt < 50; ++attempt) {
        if (HWND running = FindWindowExW(HWND_MESSAGE, nullptr, class_name.c_str(), nullptr)) {
            DWORD process = 0;
            GetWindowThreadProcessId(running, &process);
            // The foreground belongs to this copy, which the person just started: hand it over.
            AllowSetForegroundWindow(process);
            return PostMessageW(running, kShowRequest, 0, 0);
        }
        Sleep(100);
    }
    return false;
}

}  // namespace zelo::win32
