/*
 * Converts between positions in tray_menu() and exported numbers, which are one higher: position 0
 * is number 1. The range check comes before the subtraction, so 0 and negative numbers never
 * become an index.
 */
#include "host/freedesktop/tray_menu_numbers.h"

namespace zelo {

int32_t tray_menu_number(std::size_t index) { return static_cast<int32_t>(index) + 1; }

const TrayMenuItem* tray_menu_item(int32_t number) {
    const auto& menu = tray_menu();
    if (number < 1 || static_cast<std::size_t>(number) > menu.size()) return nullptr;
    return &menu[static_cast<std::size_t>(number) - 1];
}

std::optional<std::string> tray_menu_pick_id(int32_t number) {
    const TrayMenuItem* item = tray_menu_item(number);
    if (item == nullptr || item->separator) return std::nullopt;
    return item->id;
}

}  // namespace zelo
