#pragma once
#include <string>

#include "host/base/host_service.h"
#include "host/window/native_window.h"
#include "host/window/page_window.h"

namespace zelo {

// The built-in "window" service: the window queries and changes page script may ask for, on the
// window named by the call's "label". Every other operation is refused, naming its permission
// key "window > OPERATION". Runs on the loop thread.
class WindowService final : public HostService {
public:
    explicit WindowService(WindowDirectory& windows) : windows_(windows) {}
    void handle(const std::string& operation, const Json& args, const CallContext& context, Respond respond) override;

    static std::string refusal(const std::string& operation);

private:
    WindowDirectory& windows_;
};

}  // namespace zelo
