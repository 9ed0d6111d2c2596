/*
 * Serves page calls on a native window by looking the operation's name up in a table of small
 * functions, each returning its reply as JSON. handle() checks the name first, then reads the
 * label and finds the window, and only then runs the function, so an unknown operation is refused
 * before its arguments are read. Queries return a value, while changes return null. Numbers from
 * the page pass through whole() before they reach the window, and sizes are then cut to the
 * monitor as well.
 */
#include "host/window/window_ops.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

#include "host/base/args.h"

namespace zelo {
namespace {

using Operation = std::function<Json(NativeWindow&, const Args&)>;

Json position(Point p) { return {{"x", p.x}, {"y", p.y}}; }
Json size(Size s) { return {{"width", s.width}, {"height", s.height}}; }
// A missing monitor becomes JSON null, so a page must expect null from currentMonitor and
// primaryMonitor.
Json monitor(const std::optional<MonitorInfo>& m) {
    if (!m) return nullptr;
    return {{"name", m->name},
            {"position", position({m->rect.x, m->rect.y})},
            {"size", size({m->rect.width, m->rect.height})},
            {"scaleFactor", m->scale_factor}};
}

// X11 keeps window coordinates and sizes in 16 bits; anything beyond is a page's mistake.
constexpr int kMinPosition = -32768, kMaxPosition = 32767;
// The lower bound of 1 makes whole() reject a zero or negative size instead of passing it to the
// window.
constexpr int kMinSize = 1, kMaxSize = 32767;

// A field of the "value" object that must be a whole number within [low, high].
int whole(const Json& value, const char* field, const char* command, int low, int high) {
    auto it = value.find(field);
    if (it == value.end() || !it->is_number())
        throw InvalidArgs("value", command, std::string("missing or non-numeric field `") + field + "`");
    const double number = it->get<double>();
    // The range test is a negated "inside" test so that NaN, for which both comparisons are false,
    // is rejected too. It must come before the cast below, since converting a double that does not
    // fit an int is undefined.
    if (!(number >= low && number <= high) || number != std::floor(number)) {
        throw InvalidArgs("value", command,
                          std::string("field `") + field + "` must be a whole number from " + std::to_string(low) +
                              " to " + std::to_string(high) + ", got " + to_compact_text(*it));
    }
    return static_cast<int>(number);
}

// A window larger than its monitor shows nothing more, and a huge one takes the page's web
// process down with it.
Size fitted_to_monitor(NativeWindow& window, Size size) {
    // With no current monitor the size passes unchanged, limited only by the range the caller has
    // checked.
    if (const auto monitor = window.current_monitor()) {
        // The inner max keeps the limit at 1 or more even for a monitor that reports no width: a
        // wanted 5000 becomes 1920 on a monitor 1920 wide, and 1 on one of width 0.
        size.width = std::min(size.width, std::max(kMinSize, monitor->rect.width));
        size.height = std::min(size.height, std::max(kMinSize, monitor->rect.height));
    }
    return size;
}

// The table is built at the first call and shared from then on. Its functions capture nothing and
// get the window and arguments with each call, so one table serves every window. It is also the
// list of what is allowed: handle() refuses a name that has no entry here, and adding an entry
// opens that operation to page script.
const std::map<std::string, Operation>& operations() {
    static const std::map<std::string, Operation> table = {
        {"scaleFactor", [](NativeWindow& w, const Args&) -> Json { return w.scale_factor(); }},
        {"innerPosition", [](NativeWindow& w, const Args&) -> Json { return position(w.inner_position()); }},
        {"outerPosition", [](NativeWindow& w, const Args&) -> Json { return position(w.outer_position()); }},
        {"innerSize", [](NativeWindow& w, const Args&) -> Json { return size(w.inner_size()); }},
        {"outerSize", [](NativeWindow& w, const Args&) -> Json { return size(w.outer_size()); }},
        {"isFullscreen", [](NativeWindow& w, const Args&) -> Json { return w.is_fullscreen(); }},
        {"isMinimized", [](NativeWindow& w, const Args&) -> Json { return w.is_minimized(); }},
        {"isMaximized", [](NativeWindow& w, const Args&) -> Json { return w.is_maximized(); }},
        {"isFocused", [](NativeWindow& w, const Args&) -> Json { return w.is_focused(); }},
        {"isDecorated", [](NativeWindow& w, const Args&) -> Json { return w.is_decorated(); }},
        {"isResizable", [](NativeWindow& w, const Args&) -> Json { return w.is_resizable(); }},
        {"isMaximizable", [](NativeWindow& w, const Args&) -> Json { return w.is_maximizable(); }},
        {"isMinimizable", [](NativeWindow& w, const Args&) -> Json { return w.is_minimizable(); }},
        {"isClosable", [](NativeWindow& w, const Args&) -> Json { return w.is_closable(); }},
        {"isVisible", [](NativeWindow& w, const Args&) -> Json { return w.is_visible(); }},
        {"title", [](NativeWindow& w, const Args&) -> Json { return w.title(); }},
        {"currentMonitor", [](NativeWindow& w, const Args&) -> Json { return monitor(w.current_monitor()); }},
        {"primaryMonitor", [](NativeWindow& w, const Args&) -> Json { return monitor(w.primary_monitor()); }},
        {"availableMonitors",
         [](NativeWindow& w, const Args&) -> Json {
             // Starting from an explicit array makes the reply [] when there are no monitors; a
             // default Json would stay null.
             Json list = Json::array();
             for (const auto& m : w.available_monitors()) list.push_back(monitor(m));
             return list;
         }},
        {"theme",
         [](NativeWindow& w, const Args&) -> Json {
             auto theme = w.theme();
             return theme ? Json(*theme) : Json(nullptr);
         }},
        {"requestUserAttention",
         [](NativeWindow& w, const Args& a) -> Json {
             // Only the string "critical" asks for the critical kind. A value of another type,
             // such as null, compares unequal without throwing and so asks for the ordinary one.
             const Json& kind = a.value("value");
             w.request_user_attention(kind == "critical");
             return nullptr;
         }},
        {"setResizable",
         [](NativeWindow& w, const Args& a) -> Json {
             w.set_resizable(a.boolean("value"));
             return nullptr;
         }},
        {"maximize", [](NativeWindow& w, const Args&) -> Json { return w.maximize(), nullptr; }},
        {"unmaximize", [](NativeWindow& w, const Args&) -> Json { return w.unmaximize(), nullptr; }},
        {"toggleMaximize",
         [](NativeWindow& w, const Args&) -> Json {
             w.is_maximized() ? w.unmaximize() : w.maximize();
             return nullptr;
         }},
        // The drag handling's double click: only a resizable window is maximized or restored.
        {"internalToggleMaximize",
         [](NativeWindow& w, const Args&) -> Json {
             if (w.is_resizable()) w.is_maximized() ? w.unmaximize() : w.maximize();
             return nullptr;
         }},
        {"minimize", [](NativeWindow& w, const Args&) -> Json { return w.minimize(), nullptr; }},
        {"unminimize", [](NativeWindow& w, const Args&) -> Json { return w.unminimize(), nullptr; }},
        {"hide", [](NativeWindow& w, const Args&) -> Json { return w.hide(), nullptr; }},
        {"close", [](NativeWindow& w, const Args&) -> Json { return w.close(), nullptr; }},
        {"setAlwaysOnTop",
         [](NativeWindow& w, const Args& a) -> Json {
             w.set_always_on_top(a.boolean("value"));
             return nullptr;
         }},
        {"setSize",
         [](NativeWindow& w, const Args& a) -> Json {
             const Json& v = a.object("value");
             // Braces evaluate left to right, so a bad width is reported before a bad height, and
             // both are checked before the window changes. A request for 5000 by 300 on a 1920 by
             // 1080 monitor ends as 1920 by 300.
             const Size wanted{whole(v, "width", "setSize", kMinSize, kMaxSize),
                               whole(v, "height", "setSize", kMinSize, kMaxSize)};
             w.set_size(fitted_to_monitor(w, wanted));
             return nullptr;
         }},
        {"setPosition",
         [](NativeWindow& w, const Args& a) -> Json {
             const Json& v = a.object("value");
             // Negative coordinates are valid, and unlike a size the position is not fitted to the
             // monitor.
             w.set_position({whole(v, "x", "setPosition", kMinPosition, kMaxPosition),
                             whole(v, "y", "setPosition", kMinPosition, kMaxPosition)});
             return nullptr;
         }},
        // Only the host shows the window: focusing a hidden one must not map it.
        {"setFocus",
         [](NativeWindow& w, const Args&) -> Json {
             // A hidden window is skipped silently: the page still gets a successful null reply.
             if (w.is_visible()) w.focus();
             return nullptr;
         }},
        {"startDragging", [](NativeWindow& w, const Args&) -> Json { return w.start_dragging(), nullptr; }},
    };
    return table;
}

}  // namespace

std::string WindowService::refusal(const std::string& operation) {
    return "window > " + operation + " not allowed: this window operation is not enabled";
}

void WindowService::handle(const std::string& operation, const Json& args, const CallContext&, Respond respond) {
    const auto& table = operations();
    auto op = table.find(operation);
    // Every early exit answers the call before returning, so the page is not left waiting for a
    // reply.
    if (op == table.end()) return respond(Answer::failure(refusal(operation)));
    const Args reader(operation, args);
    const std::string label = reader.string("label");
    NativeWindow* window = windows_.find(label);
    if (!window) return respond(Answer::failure("window not found: " + label));
    // The operation runs before respond() is called. If it throws, as whole() does for a bad
    // field, no success has been sent, and the exception passes on to the caller of handle().
    respond(Answer::success(op->second(*window, reader)));
}

}  // namespace zelo
