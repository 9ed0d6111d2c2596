#pragma once
#include <string>

namespace zelo {

// Ends the process with a fixed message and the error's description.
[[noreturn]] void fatal(const char* message, const std::string& description);

}  // namespace zelo
