#include "host/base/fatal.h"

#include <cstdlib>
#include <iostream>

namespace zelo {

void fatal(const char* message, const std::string& description) {
    std::cerr << message << ' ' << description << std::endl;
    // Commands call this from worker threads: std::exit would run the static destructors while
    // the loop and the store's worker still use what they tear down.
    std::_Exit(EXIT_FAILURE);
}

}  // namespace zelo
