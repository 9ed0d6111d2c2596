#pragma once
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include "host/base/loop_timer.h"
#include "host/window/window_primitives.h"

namespace zelo {

// When the main window comes on screen, with the focus or without it, and what the page is told
// of that: the one behaviour both back ends share, over their WindowPrimitives. A back end calls
// the host-facing half from its NativeWindow and reports its native events to the other half.
//
// - At start the window comes on screen once its page has laid out, or after kRevealCeiling if
//   the page never says so, so that nobody sees it empty; a back end may hold that back while a
//   second copy may still be starting. A show until then waits for the page too, and a show
//   without the focus is dropped: the window comes up with the focus anyway.
// - Shown without the focus, it stays above the other windows until it becomes active or hides.
// - The page's quiet moment (page_script.h) starts at the first draw after the window was put on
//   screen, and again when a focus brings up a window that was behind others; never at the focus
//   of a window already in front without the focus, whose page the person has been seeing.
// - As it comes forward it goes to the monitor the person is using, or stays where the person
//   moved it on that monitor (position_coming_forward); a maximized window stays as it is.
// - A focus the desktop refuses leaves the window on screen above the others without the focus,
//   as show_without_focus() does, and it asks for the person's attention until it is active or
//   hidden.
// - Closing hides it, unless use_taskbar_instead_of_tray() gave it a way to end the program.
class WindowPresence {
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;
    static constexpr milliseconds kRevealCeiling{2000};

    // `native` and `timer` must outlive this.
    WindowPresence(WindowPrimitives& native, LoopTimer& timer, Clock now = std::chrono::steady_clock::now);
    ~WindowPresence();
    WindowPresence(const WindowPresence&) = delete;
    WindowPresence& operator=(const WindowPresence&) = delete;

    // Once, as the window is made. `visible`: it comes on screen once its page shows;
    // `focused`: it takes the focus whenever it comes on screen by a plain show.
    void start(bool visible, bool focused);
    // Keeps the window off the screen, even once its page shows, until release_reveal().
    void hold_reveal();
    void release_reveal();

    // What the host asks (NativeWindow).
    bool is_visible() { return native_.shown(); }
    bool is_minimized() { return native_.minimized(); }
    bool is_focused() { return native_.active(); }
    void show();
    void hide();
    void focus();
    void show_without_focus();
    std::optional<milliseconds> shown_for() const;
    void use_taskbar_instead_of_tray(bool enabled, std::function<void()> end_program);
    void on_needs_attention(std::function<void(bool)> changed) { needs_attention_changed_ = std::move(changed); }
    // The window's own choice of staying above others, apart from show_without_focus().
    void set_always_on_top(bool on_top);
    // Before the window comes forward: onto the monitor the person is using, unless it is
    // maximized or the person put it somewhere on that monitor.
    void place_where_person_works();

    // What the back end tells.
    void page_laid_out();
    void mapped();
    void first_drawn();
    void unmapped();
    void active_changed(bool active);
    // The desktop refused to make the window active, its own fallback included.
    void activation_refused();
    // Dragged by the person, or put somewhere by its page: kept there while on the monitor in use.
    void moved_by_person() { moved_by_person_ = true; }
    // The system's close (Alt+F4, the window manager's button). True when it ends the program.
    bool close_requested();
    // Another program destroyed the native window. True when the back end is to give the window
    // a new one and place it (the page goes on); false when this ended the program.
    bool native_window_lost();
    // The window is gone for good: nothing more comes on screen.
    void destroyed() { revealed_ = true; }

private:
    void reveal();
    void stop_staying_above();
    void tell_page(bool on_screen);
    void set_needs_attention(bool needs_attention);

    WindowPrimitives& native_;
    LoopTimer& timer_;
    Clock now_;
    std::shared_ptr<WindowPresence*> self_;  // cleared on destruction, for the reveal ceiling's timer
    bool revealed_ = true;
    bool reveal_held_ = false;
    bool reveal_waiting_ = false;  // the page showed while the reveal was held
    bool focus_when_revealed_ = false;
    bool focused_on_map_ = true;
    bool always_on_top_ = false;
    bool staying_above_ = false;        // above the others until it takes the focus (show_without_focus)
    bool awaiting_first_draw_ = false;  // mapped, not drawn since
    bool drawn_since_map_ = false;
    bool moved_by_person_ = false;                                          // since last centred
    std::optional<std::chrono::steady_clock::time_point> on_screen_since_;  // as last told to the page
    std::function<void()> end_program_on_close_;
    std::function<void(bool)> needs_attention_changed_;
    bool needs_attention_ = false;  // as last told
};

}  // namespace zelo
