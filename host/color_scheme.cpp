/*
 * Gives 1 and 2 fixed answers; an empty optional equals neither and takes the fallback.
 */
#include "host/color_scheme.h"

namespace zelo {

bool prefer_dark_theme(std::optional<uint32_t> color_scheme, bool gtk_own_choice) {
    if (color_scheme == 1u) return true;
    if (color_scheme == 2u) return false;
    return gtk_own_choice;
}

}  // namespace zelo
