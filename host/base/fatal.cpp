#include "host/base/fatal.h"

#include <cstdlib>
#include <iostream>

namespace zelo {

void fatal(const char* message, const std::string& description) {
    std::cerr << message << ' ' << description << std::endl;
    std::exit(EXIT_FAILURE);
}

}  // namespace zelo
