#include "host/freedesktop/sandbox.h"

#include <cstdlib>
#include <filesystem>

namespace zelo {

bool runs_in_sandbox() {
    std::error_code ignored;
    // Flatpak puts this file at the root of every sandbox it makes; Snap sets SNAP for the
    // programs it starts.
    return std::filesystem::exists("/.flatpak-info", ignored) || std::getenv("SNAP") != nullptr;
}

}  // namespace zelo
