/*
 * Supplies the POSIX values the store tests read.
 */
#include "tests/store/store_system.h"

namespace zelo::testing {

// Needs the header's extern declaration: a namespace-scope const is otherwise file-local.
const StoreSystem kStoreSystem{
    .links_files = true,
    .refuses_reads_while_replaced = false,
    .missing_file_error = "No such file or directory (os error 2)",
};

}  // namespace zelo::testing
