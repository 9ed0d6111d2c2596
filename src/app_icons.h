#pragma once
#include <cstdint>

// Generated at build time from icons/app-icon.svg: raw RGBA, rows from top to bottom.
namespace zelo {
extern const uint8_t kWindowIconRgba[32 * 32 * 4];
extern const uint8_t kTrayIconRgba[512 * 512 * 4];
// The tray picture with the badge of a reminder that waits; tray icons are drawn far smaller.
extern const uint8_t kTrayAttentionIconRgba[128 * 128 * 4];
}  // namespace zelo
