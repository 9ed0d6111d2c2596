#pragma once
#include <cstdint>

// Generated at build time from icons/app-icon.svg: raw RGBA, rows from top to bottom.
namespace zelo {
extern const uint8_t kWindowIconRgba[32 * 32 * 4];
extern const uint8_t kTrayIconRgba[512 * 512 * 4];
}  // namespace zelo
