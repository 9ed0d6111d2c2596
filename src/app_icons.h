#pragma once
#include <cstdint>

#include "host/base/icon_image.h"

// Generated at build time from icons/app-icon.svg: raw RGBA, rows from top to bottom.
namespace zelo {
extern const uint8_t kWindowIconRgba[32 * 32 * 4];
// The notification-area icon in the sizes trays draw, smallest first.
constexpr int kTrayIconCount = 5;
extern const IconImage kTrayIcons[kTrayIconCount];
// The same with the badge of a reminder that waits.
extern const IconImage kTrayAttentionIcons[kTrayIconCount];
}  // namespace zelo
