/*
 * Chooses the monitor the person is using and the window's position on it. Each rule is a score
 * handed to best(), which returns the index of the winning monitor or none, and monitor_in_use()
 * tries the rules in turn until one finds a monitor.
 */
#include "host/window/coming_forward.h"

#include <algorithm>
#include <limits>

namespace zelo {
namespace {

using Monitors = std::vector<Rect>;

// Right and bottom edges are outside, so a point on the border of two adjoining monitors belongs
// to just one.
bool contains(Rect r, Point p) { return p.x >= r.x && p.x < r.x + r.width && p.y >= r.y && p.y < r.y + r.height; }

Point middle(Rect r) { return {r.x + r.width / 2, r.y + r.height / 2}; }

long long overlap(Rect a, Rect b) {
    const long long width = std::min(a.x + a.width, b.x + b.width) - std::max(a.x, b.x);
    const long long height = std::min(a.y + a.height, b.y + b.height) - std::max(a.y, b.y);
    // Both sides must be positive: gaps of -10 and -20 would otherwise multiply to an overlap of
    // 200.
    return width > 0 && height > 0 ? width * height : 0;
}

// Steps from the point to the monitor, across and down; 0 inside it.
long long distance(Rect r, Point p) {
    const auto apart = [](int value, int start, int length) -> long long {
        if (value < start) return start - value;
        // The last pixel inside is start + length - 1, hence the + 1: from 0 with length 1920,
        // 1919 gives 0 and 1920 gives 1.
        if (value >= start + length) return value - (start + length) + 1;
        return 0;
    };
    return apart(p.x, r.x, r.width) + apart(p.y, r.y, r.height);
}

// Among the monitors, the first with the greatest score above zero.
template <class Score>
std::optional<size_t> best(const Monitors& monitors, Score score) {
    std::optional<size_t> found;
    long long best_score = 0;
    for (size_t i = 0; i < monitors.size(); ++i) {
        const long long s = score(monitors[i]);
        // Strictly greater, so a tie keeps the earlier monitor and a score of 0 never wins.
        if (s > best_score) {
            best_score = s;
            found = i;
        }
    }
    return found;
}

std::optional<size_t> holding_most_of(const Monitors& monitors, Rect window) {
    return best(monitors, [window](Rect m) { return overlap(m, window); });
}

std::optional<size_t> under(const Monitors& monitors, Point point) {
    return best(monitors, [point](Rect m) { return contains(m, point) ? 1LL : 0LL; });
}

std::optional<size_t> nearest(const Monitors& monitors, Rect window) {
    if (const auto holding = holding_most_of(monitors, window)) return holding;
    const Point p = middle(window);
    // Subtracting from the maximum makes the least distance the greatest score and keeps it above
    // zero, so a monitor is found unless the list is empty.
    return best(monitors, [p](Rect m) { return std::numeric_limits<long long>::max() - distance(m, p); });
}

std::optional<size_t> monitor_in_use(const PersonsDesktop& desktop, Rect window) {
    std::optional<size_t> found;
    if (desktop.active_window) found = holding_most_of(desktop.monitors, *desktop.active_window);
    if (!found && desktop.pointer) found = under(desktop.monitors, *desktop.pointer);
    if (!found) found = nearest(desktop.monitors, window);
    return found;
}

}  // namespace

std::optional<Point> position_coming_forward(const PersonsDesktop& desktop, Rect window, bool moved_by_person) {
    const auto index = monitor_in_use(desktop, window);
    if (!index) return std::nullopt;
    // `index` is set here, so a middle that lies on no monitor compares unequal and the window is
    // centred.
    if (moved_by_person && under(desktop.monitors, middle(window)) == index) return Point{window.x, window.y};
    return centred_position(desktop.monitors[*index], window.width, window.height);
}

}  // namespace zelo
