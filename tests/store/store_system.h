#pragma once
#include <string_view>

namespace zelo::testing {

// What the system under the store does its own way; each system's form is
// store_system_<system>.cpp.
struct StoreSystem {
    // A settings file may be a symbolic link (on Windows making one needs a privilege).
    bool links_files;
    // Opening a file fails for the moment it is being replaced.
    bool refuses_reads_while_replaced;
    // How the error for a missing file in a missing folder ends: Windows tells the two apart.
    std::string_view missing_file_error;
};

extern const StoreSystem kStoreSystem;

}  // namespace zelo::testing
