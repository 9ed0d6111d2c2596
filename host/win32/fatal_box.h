#pragma once
#include <string>
#include <string_view>

namespace zelo::win32 {

// A program of the window subsystem has no console: from now on the errors it cannot go on
// after (host/base/fatal.h) are also shown in one message box named `product_name`, before the
// process ends. Call once, first thing.
void show_fatal_errors_in_a_box(std::string_view product_name);

// The box's text: that the program has to close, the cause, then what to do (`what_to_do`
// after the advice to start the program again, or a general advice when that is empty).
std::wstring fatal_box_text(std::string_view product_name, const std::string& cause, std::string_view what_to_do);

}  // namespace zelo::win32
