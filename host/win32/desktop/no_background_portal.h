#pragma once
#include "host/autostart/background_portal.h"

namespace zelo::win32 {

// Windows has no Background portal: the program writes its start-at-login entry itself.
class NoBackgroundPortal final : public BackgroundPortal {
public:
    void find(std::function<void(bool)> done) override { done(false); }
    void request_autostart(bool, const std::vector<std::string>&, std::function<void(PortalOutcome)> done) override {
        done(PortalOutcome::NotHandled);
    }
};

}  // namespace zelo::win32
