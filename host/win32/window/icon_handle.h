#pragma once
#include <windows.h>

#include <memory>
#include <span>
#include <type_traits>

#include "host/base/icon_image.h"

namespace zelo::win32 {

struct IconDeleter {
    void operator()(HICON icon) const { DestroyIcon(icon); }
};
using IconHandle = std::unique_ptr<std::remove_pointer_t<HICON>, IconDeleter>;

// An icon of the system made from raw RGBA pixels (32 bits with alpha); null when the system
// refuses it.
IconHandle make_icon(const IconImage& image);

// Of `sizes` (smallest first), the smallest at least `wanted` pixels wide, else the largest.
const IconImage& icon_for_size(std::span<const IconImage> sizes, int wanted);

}  // namespace zelo::win32
