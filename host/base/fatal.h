#pragma once
#include <string>
#include <string_view>

namespace zelo {

// Ends the process with a fixed message and the error's description, written to standard error
// and, where the platform has a way to tell the person (a program without a console), shown
// there too with `what_to_do`, or a general advice when that is empty. Callable from any thread;
// should several threads fail at once, the first one's error is the one told, and the others
// wait for the end.
[[noreturn]] void fatal(const char* message, const std::string& description, std::string_view what_to_do = {});

// How the platform tells the person: `cause` is the message and the description; returns once
// the person has seen it. Set once, before other threads start.
using FatalNotice = void (*)(const std::string& cause, std::string_view what_to_do);
void set_fatal_notice(FatalNotice notice);

}  // namespace zelo
