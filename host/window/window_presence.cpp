#include "host/window/window_presence.h"

#include <utility>

namespace zelo {

WindowPresence::WindowPresence(WindowPrimitives& native, LoopTimer& timer, Clock now)
    : native_(native), timer_(timer), now_(std::move(now)), self_(std::make_shared<WindowPresence*>(this)) {}

WindowPresence::~WindowPresence() { *self_ = nullptr; }

void WindowPresence::start(bool visible, bool focused) {
    focused_on_map_ = focused;
    if (!visible) return;
    revealed_ = false;
    focus_when_revealed_ = focused;
    timer_.after(kRevealCeiling, [self = self_] {
        if (*self) (*self)->reveal();
    });
}

void WindowPresence::hold_reveal() { reveal_held_ = true; }

void WindowPresence::release_reveal() {
    reveal_held_ = false;
    if (std::exchange(reveal_waiting_, false)) reveal();
}

void WindowPresence::page_laid_out() { reveal(); }

void WindowPresence::reveal() {
    if (revealed_) return;
    if (reveal_held_) {
        reveal_waiting_ = true;
        return;
    }
    revealed_ = true;
    place_where_person_works();
    native_.map(focus_when_revealed_);
    if (focus_when_revealed_) focus();
}

void WindowPresence::show() {
    // A window still waiting for its page comes on screen, with the focus, as soon as the page shows.
    if (!revealed_) {
        focus_when_revealed_ = true;
        return;
    }
    place_where_person_works();
    native_.map(focused_on_map_);
}

void WindowPresence::hide() {
    revealed_ = true;  // a page that hides its window before it came on screen keeps it hidden
    native_.unmap();
    if (staying_above_) stop_staying_above();
}

void WindowPresence::focus() {
    // Only the host's own show puts a hidden window on screen.
    if (!native_.shown()) return;
    const bool active = native_.active();
    if (!active) place_where_person_works();
    // A window on screen already, but behind others or not active, comes up now: the page counts
    // its quiet moment from here. One that came forward above the others without the focus has
    // been seen since then.
    if (drawn_since_map_ && !staying_above_ && !active) tell_page(true);
    native_.request_activation();
}

void WindowPresence::show_without_focus() {
    if (!revealed_) return;  // coming on screen at start, with the focus
    const bool shown = native_.shown();
    if (shown && staying_above_) return;
    staying_above_ = true;
    native_.keep_above(true);
    place_where_person_works();
    if (shown) {
        if (drawn_since_map_) tell_page(true);  // raised above the others now
        return;
    }
    native_.map(false);
}

std::optional<milliseconds> WindowPresence::shown_for() const {
    if (!on_screen_since_) return std::nullopt;
    return std::chrono::duration_cast<milliseconds>(now_() - *on_screen_since_);
}

void WindowPresence::use_taskbar_instead_of_tray(bool enabled, std::function<void()> end_program) {
    native_.taskbar_entry(enabled);
    end_program_on_close_ = enabled ? std::move(end_program) : nullptr;
}

void WindowPresence::set_always_on_top(bool on_top) {
    always_on_top_ = on_top;
    if (!staying_above_) native_.keep_above(on_top);
}

void WindowPresence::place_where_person_works() {
    if (native_.maximized()) return;  // it keeps filling its monitor
    const auto desktop = native_.read_persons_desktop();
    if (!desktop) return;
    const Rect window = native_.frame();
    const auto wanted = position_coming_forward(*desktop, window, moved_by_person_);
    if (!wanted) return;
    if (wanted->x != window.x || wanted->y != window.y) moved_by_person_ = false;
    // Put there even when it is there already: a back end may have to put it again once mapped.
    native_.put_at(*wanted);
}

void WindowPresence::mapped() { awaiting_first_draw_ = true; }

void WindowPresence::first_drawn() {
    if (!std::exchange(awaiting_first_draw_, false)) return;
    drawn_since_map_ = true;
    tell_page(true);
}

void WindowPresence::unmapped() {
    awaiting_first_draw_ = drawn_since_map_ = false;
    if (on_screen_since_) tell_page(false);
}

void WindowPresence::active_changed(bool active) {
    if (active && staying_above_) stop_staying_above();
}

void WindowPresence::activation_refused() {
    if (!native_.shown() || native_.active()) return;
    if (!staying_above_) {
        staying_above_ = true;
        native_.keep_above(true);
    }
    set_needs_attention(true);
}

bool WindowPresence::close_requested() {
    if (end_program_on_close_) {
        end_program_on_close_();
        return true;
    }
    // The tray icon can bring the window back, and so can the countdown: closing only hides it,
    // as the page's cross does, and the page with its countdown goes on.
    hide();
    return false;
}

bool WindowPresence::native_window_lost() {
    if (end_program_on_close_) {
        end_program_on_close_();
        return false;
    }
    revealed_ = true;
    moved_by_person_ = false;
    return true;
}

void WindowPresence::stop_staying_above() {
    staying_above_ = false;
    native_.keep_above(always_on_top_);
    set_needs_attention(false);
}

void WindowPresence::set_needs_attention(bool needs_attention) {
    if (std::exchange(needs_attention_, needs_attention) == needs_attention) return;
    if (needs_attention_changed_) needs_attention_changed_(needs_attention);
}

void WindowPresence::tell_page(bool on_screen) {
    on_screen_since_ = on_screen ? std::optional(now_()) : std::nullopt;
    native_.tell_page_on_screen(on_screen);
}

}  // namespace zelo
