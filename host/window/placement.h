#pragma once

namespace zelo {

struct Rect {
    int x, y, width, height;
    bool operator==(const Rect&) const = default;
};

struct Point {
    int x, y;
    bool operator==(const Point&) const = default;
};

// Where a window of the given client size sits centred on a monitor's full rectangle, all in
// physical pixels. Integer division truncates toward zero.
constexpr Point centred_position(Rect monitor, int client_width, int client_height) {
    return {monitor.x + (monitor.width - client_width) / 2, monitor.y + (monitor.height - client_height) / 2};
}

}  // namespace zelo
