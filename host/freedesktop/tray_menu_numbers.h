#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "host/tray/tray.h"

namespace zelo {

// The exported tray menu names its entries by number: 0 is the root, and the entry at position
// i of tray_menu() is number i + 1.
constexpr int32_t kTrayMenuRoot = 0;

int32_t tray_menu_number(std::size_t index);

// The entry (separators included) with that number, or nullptr for the root and unknown numbers.
const TrayMenuItem* tray_menu_item(int32_t number);

// The string id that the tray handler gets when the entry with that number is picked; nothing
// for the root, separators and unknown numbers.
std::optional<std::string> tray_menu_pick_id(int32_t number);

}  // namespace zelo
