#include "tests/store/store_system.h"

namespace zelo::testing {

const StoreSystem kStoreSystem{
    .links_files = false,
    .refuses_reads_while_replaced = true,
    // "The system cannot find the path specified."
    .missing_file_error = " (os error 3)",
};

}  // namespace zelo::testing
