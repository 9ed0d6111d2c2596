#include "src/app_autostart.h"

#include <glib.h>

namespace zelo {

std::shared_ptr<AutostartService> make_autostart_service(BackgroundPortal& portal, TaskRunner& tasks,
                                                         std::string_view product_name) {
    // The same name as the desktop entry the package installs.
    const std::filesystem::path entry = std::filesystem::path(g_get_user_config_dir()) / "autostart" / "zelo-vay.desktop";
    return std::make_shared<AutostartService>(entry, std::string(product_name), portal, tasks);
}

}  // namespace zelo
