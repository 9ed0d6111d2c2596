#pragma once
#include <span>
#include <string_view>

#include "host/base/icon_image.h"

namespace zelo {

// The notification-area icon: its pixels in a few sizes, smallest first, and its name in the icon
// theme, which trays prefer where the icon is installed.
struct TrayPicture {
    std::span<const IconImage> sizes;
    std::string_view theme_name;
    std::span<const IconImage> attention_sizes;  // the same sizes, shown while a reminder waits
};

}  // namespace zelo
