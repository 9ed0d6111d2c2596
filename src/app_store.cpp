/*
 * Builds the store service from two callbacks, one passing its events to the bridge and one
 * working out the data folder at each call.
 */
#include "src/app_store.h"

#include "store/file_steps.h"
#include "store/utf8_path.h"

namespace zelo {

std::shared_ptr<StoreService> make_store_service(Bridge& bridge, std::string_view app_identifier) {
    // The bridge is held by reference, so it must outlive any use of this callback.
    auto send_event = [&bridge](const std::string& event, const nlohmann::ordered_json& payload) {
        return bridge.emit(event, payload);
    };
    auto data_folder = [folder_name = path_from_utf8(app_identifier)]() -> std::optional<std::filesystem::path> {
        const auto settings = file_steps::user_settings_folder();
        if (!settings) return std::nullopt;
        return *settings / folder_name;
    };
    return std::make_shared<StoreService>(send_event, data_folder);
}

}  // namespace zelo
