#include "src/app_store.h"

#include <glib.h>

namespace zelo {

std::shared_ptr<StoreService> make_store_service(Bridge& bridge, std::string_view app_identifier) {
    auto send_event = [&bridge](const std::string& event, const nlohmann::ordered_json& payload) {
        return bridge.emit(event, payload);
    };
    auto data_folder = [folder_name = std::string(app_identifier)]() -> std::optional<std::filesystem::path> {
        const char* config = g_get_user_config_dir();
        if (config == nullptr || *config == '\0') return std::nullopt;
        return std::filesystem::path(config) / folder_name;
    };
    return std::make_shared<StoreService>(send_event, data_folder);
}

}  // namespace zelo
