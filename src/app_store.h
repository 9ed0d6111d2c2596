#pragma once
#include <memory>
#include <string_view>

#include "host/bridge/bridge.h"
#include "store/store_service.h"

namespace zelo {

// The store service as the program registers it: events go to the bridge's pages, files live in
// the user's configuration folder under `app_identifier`.
std::shared_ptr<StoreService> make_store_service(Bridge& bridge, std::string_view app_identifier);

}  // namespace zelo
