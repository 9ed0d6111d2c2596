// The window contract on WindowPresence over fake primitives: a desktop that draws, activates
// and runs timers only when the case lets it settle.
#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "host/window/window_presence.h"
#include "tests/host/window/clock_timer.h"
#include "tests/host/window/window_contract.h"

namespace zelo::testing {
namespace {

// One object plays both sides: the cases call it as a window, it passes the calls to presence_,
// and presence_ calls back into the private primitives. Draws and granted activations are only
// noted in flags there, and reach presence_ at the next settle().
class FakeWindow final : public ContractWindow, public NativeWindow, private WindowPrimitives {
public:
    // ContractWindow
    void start(bool focused) override { presence_.start(true, focused); }
    NativeWindow& window() override { return *this; }
    void hold_reveal() override { presence_.hold_reveal(); }
    void release_reveal() override { presence_.release_reveal(); }
    void page_laid_out() override { presence_.page_laid_out(); }
    void settle() override {
        // Each flag is cleared before presence_ is told, so a request made during the call is kept
        // for the next settle(). The draw is told before the activation.
        if (std::exchange(awaiting_draw_, false)) presence_.first_drawn();
        // An activation asked for by a window since hidden, or already active, is dropped.
        if (std::exchange(activation_asked_, false) && shown_ && !active_) {
            active_ = true;
            presence_.active_changed(true);
        }
    }
    // Checks `done` before running a timer, so a condition that already holds costs no time; gives
    // up when run_next() answers false.
    bool settle_until(const std::function<bool()>& done) override {
        do {
            settle();
            if (done()) return true;
        } while (timer_.run_next());
        return false;
    }
    void let_pass(milliseconds time) override { timer_.advance(time); }
    milliseconds now() override { return timer_.now(); }
    void system_close() override { presence_.close_requested(); }
    void move_by_person(Point at) override {
        // The frame changes first, so presence_ finds the new place if it reads frame() while
        // being told of the move.
        frame_.x = at.x;
        frame_.y = at.y;
        presence_.moved_by_person();
    }
    Point position() override { return {frame_.x, frame_.y}; }
    bool kept_above() override { return above_; }
    bool listed_in_taskbar() override { return listed_; }
    std::vector<bool> told_page() override { return told_; }
    std::optional<Rect> first_monitor() override { return desktop_.monitors.front(); }
    bool set_desktop(const PersonsDesktop& desktop) override {
        desktop_ = desktop;
        return true;
    }
    bool maximize() override {
        maximized_ = true;
        return true;
    }
    bool refuse_activation(bool refuse) override {
        refusing_ = refuse;
        return true;
    }

    // NativeWindow
    bool is_visible() override { return presence_.is_visible(); }
    bool is_minimized() override { return presence_.is_minimized(); }
    bool is_focused() override { return presence_.is_focused(); }
    void show() override { presence_.show(); }
    void hide() override { presence_.hide(); }
    void focus() override { presence_.focus(); }
    void show_without_focus() override { presence_.show_without_focus(); }
    std::optional<milliseconds> shown_for() override { return presence_.shown_for(); }
    void use_taskbar_instead_of_tray(bool enabled, std::function<void()> end) override {
        presence_.use_taskbar_instead_of_tray(enabled, std::move(end));
    }
    void on_needs_attention(std::function<void(bool)> changed) override {
        presence_.on_needs_attention(std::move(changed));
    }

private:
    // WindowPrimitives
    bool shown() override { return shown_; }
    bool minimized() override { return false; }
    bool active() override { return active_; }
    bool maximized() override { return maximized_; }
    void map(bool activate) override {
        // Mapping a window already shown brings neither a new draw nor an activation.
        if (shown_) return;
        shown_ = true;
        presence_.mapped();
        awaiting_draw_ = true;
        // Assigned rather than added, so a map without activation also cancels an older request. A
        // refusal here is silent, unlike in request_activation().
        activation_asked_ = activate && !refusing_;
    }
    void unmap() override {
        if (!shown_) return;
        // The state is changed before presence_ is told, so its questions get the new answers;
        // losing activation is told before the unmapping.
        shown_ = awaiting_draw_ = false;
        if (std::exchange(active_, false)) presence_.active_changed(false);
        presence_.unmapped();
    }
    // Refused as the Win32 window is: at once.
    void request_activation() override {
        if (refusing_) return presence_.activation_refused();
        activation_asked_ = true;
    }
    void keep_above(bool above) override { above_ = above; }
    void taskbar_entry(bool present) override { listed_ = present; }
    Rect frame() override { return frame_; }
    // Does not report a move by the person, so a placement made by presence_ itself is not taken
    // for a drag.
    void put_at(Point at) override {
        frame_.x = at.x;
        frame_.y = at.y;
    }
    std::optional<PersonsDesktop> read_persons_desktop() override { return desktop_; }
    void tell_page_on_screen(bool on_screen) override { told_.push_back(on_screen); }

    ClockTimer timer_;
    // Reads the hand-moved clock as steady time, so shown_for() and the timers agree. timer_ must
    // stay declared above, as presence_ is built with it.
    WindowPresence presence_{*this, timer_, [this] { return std::chrono::steady_clock::time_point(timer_.now()); }};
    bool shown_ = false, active_ = false, maximized_ = false, above_ = false, listed_ = false;
    bool awaiting_draw_ = false, activation_asked_ = false, refusing_ = false;
    // Already centred on the single monitor below: (1920 - 600) / 2 = 660 and (1080 - 240) / 2 =
    // 420.
    Rect frame_{660, 420, 600, 240};
    PersonsDesktop desktop_{{{0, 0, 1920, 1080}}, std::nullopt, Point{10, 10}};
    std::vector<bool> told_;
};

class FakeWindowContract : public ::testing::TestWithParam<WindowCase> {};

TEST_P(FakeWindowContract, Holds) {
    // A new window for each case, so no state carries over from one to the next.
    FakeWindow window;
    GetParam().run(window);
}

INSTANTIATE_TEST_SUITE_P(Fake, FakeWindowContract, ::testing::ValuesIn(window_contract()), window_case_name);

}  // namespace
}  // namespace zelo::testing
