#pragma once
#include <string_view>

namespace zelo::gtk {

// Whether an icon of this name is installed in the hicolor theme, which every icon theme falls
// back to, under the user's or the system's data folders.
bool installed_in_hicolor(std::string_view name);

}  // namespace zelo::gtk
