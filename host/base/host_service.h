#pragma once
#include <string>

#include "host/base/answer.h"
#include "host/base/json.h"

namespace zelo {

// Who made a call: the label of the window whose page posted it.
struct CallContext {
    std::string window_label;
};

// A service of the host that page script reaches by name ("window", "store", ...).
class HostService {
public:
    virtual ~HostService() = default;
    // Runs on the loop thread. `args` holds the call's named arguments; `respond` may be called
    // later from any thread, exactly once. An InvalidArgs thrown here is answered as a failure.
    virtual void handle(const std::string& operation, const Json& args, const CallContext& context,
                        Respond respond) = 0;
};

}  // namespace zelo
