#include "host/win32/fatal_box.h"

#include <windows.h>

#include <thread>

#include "host/base/fatal.h"
#include "host/win32/wide_text.h"

namespace zelo::win32 {
namespace {

std::string product;  // set once, before any thread can fail

void show_box(const std::string& cause, std::string_view what_to_do) {
    const std::wstring text = fatal_box_text(product, cause, what_to_do);
    const std::wstring title = wide(product);
    // On a thread of its own, while the failing one waits: a message box's modal loop on the
    // loop thread would run the program's window procedures and timers again meanwhile.
    std::thread box([&] {
        MessageBoxW(nullptr, text.c_str(), title.c_str(), MB_OK | MB_ICONERROR | MB_SETFOREGROUND | MB_TOPMOST);
    });
    box.join();
}

}  // namespace

void show_fatal_errors_in_a_box(std::string_view product_name) {
    product = std::string(product_name);
    set_fatal_notice(show_box);
}

std::wstring fatal_box_text(std::string_view product_name, const std::string& cause, std::string_view what_to_do) {
    const std::wstring name = wide(product_name);
    return name + L" has met an error it cannot recover from and has to close:\n\n" + wide(cause) + L"\n\nStart " +
           name + L" again. " +
           (what_to_do.empty() ? std::wstring(L"If this message comes back, restart the computer.") : wide(what_to_do));
}

}  // namespace zelo::win32
