#pragma once
#include <memory>
#include <string_view>

#include "host/autostart/autostart_service.h"

namespace zelo {

// The autostart service as the program registers it: its entry is "zelo-vay.desktop" in the
// user's autostart folder.
std::shared_ptr<AutostartService> make_autostart_service(BackgroundPortal& portal, TaskRunner& tasks,
                                                         std::string_view product_name);

}  // namespace zelo
