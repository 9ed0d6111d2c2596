#pragma once
#include <webkit2/webkit2.h>

#include "host/bridge/assets.h"

namespace zelo::gtk {

// A web context whose custom scheme answers every request of the application origin from the
// asset table. The table must outlive the context.
WebKitWebContext* create_app_web_context(AssetTable assets);

}  // namespace zelo::gtk
