#pragma once
#include <functional>
#include <string>
#include <vector>

namespace zelo {

// How the desktop's Background portal took a request to start the program at login, or not.
enum class PortalOutcome {
    Done,        // it now starts the program at login, or no longer does, as asked
    Refused,     // the person (or the desktop's policy) said no
    NotHandled,  // no portal answered, or it cannot set this program up: the program must do it
};

// The desktop's Background portal on the session bus. Loop thread only; the callbacks run there.
class BackgroundPortal {
public:
    virtual ~BackgroundPortal() = default;

    // Whether a Background portal answers on the bus.
    virtual void find(std::function<void(bool present)> done) = 0;

    // Asks the portal to start `commandline` at login (`enable`) or no longer.
    virtual void request_autostart(bool enable, const std::vector<std::string>& commandline,
                                   std::function<void(PortalOutcome)> done) = 0;
};

}  // namespace zelo
