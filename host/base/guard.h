#pragma once
#include <exception>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>

namespace zelo {

// The text of the exception being handled. Call only inside a catch block.
inline std::string current_exception_text() {
    try {
        throw;
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "unknown exception";
    }
}

// Runs `work` where a C library (GLib, GTK, WebKit) called us: an exception must not unwind
// through its frames. A failure is written to standard error, naming `where`, and its text is
// returned so that the caller can answer with it; the program goes on.
template <class Work>
std::optional<std::string> run_guarded(std::string_view where, Work&& work) noexcept {
    try {
        work();
        return std::nullopt;
    } catch (...) {
        std::string text = current_exception_text();
        try {
            std::cerr << where << " failed: " << text << std::endl;
        } catch (...) {
        }
        return text;
    }
}

}  // namespace zelo
