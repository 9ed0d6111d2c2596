/*
 * Replaces the event loop, the page and the window with versions a test can drive and inspect.
 * Work posted to ManualLoop from any thread waits in a queue until the test runs it on its own
 * thread with run_until or drain. RecordingPage keeps the scripts sent to it and parses the
 * answers out of them, and RecordingWindow notes the changes asked of it while reporting state the
 * test can set. OneWindow hands out that window under the label "main".
 */
#pragma once
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "host/base/event_loop.h"
#include "host/base/json.h"
#include "host/bridge/bridge.h"
#include "host/window/native_window.h"
#include "host/window/page_window.h"

namespace zelo::testing {

// An event loop the test drives by hand; the thread that makes it is the loop thread.
class ManualLoop final : public EventLoop {
public:
    bool is_loop_thread() const override { return std::this_thread::get_id() == owner_; }
    bool post(std::function<void()> work) override {
        // The work is queued and a waiting run_until is woken whatever accepting_ says; the flag
        // decides only the value returned.
        std::lock_guard lock(mutex_);
        queue_.push_back(std::move(work));
        posted_.notify_all();
        return accepting_;
    }
    // Runs posted work until `done` holds, or until nothing has been posted for long enough that
    // the workers must have stopped, however busy the machine (the test then fails on `done`).
    void run_until(const std::function<bool()>& done) {
        for (;;) {
            std::function<void()> work;
            {
                std::unique_lock lock(mutex_);
                // done is called with mutex_ held, here and inside the wait, so it must not call
                // post, drain or run_until on this loop: the mutex is not recursive. It is checked
                // again after each piece of work and whenever a post wakes the wait.
                if (done()) return;
                if (!posted_.wait_for(lock, std::chrono::seconds(60), [&] { return !queue_.empty() || done(); }))
                    return;
                // The wait can also end because done became true while the queue was empty; there
                // is no work to take then.
                if (queue_.empty()) return;
                work = std::move(queue_.front());
                queue_.pop_front();
            }
            // Run after the lock is released, so that the work itself can post more.
            work();
        }
    }
    // Runs what is queued, including work added by that work, and returns as soon as the queue is
    // empty. Unlike run_until it does not wait for other threads to post.
    void drain() {
        for (;;) {
            std::function<void()> work;
            {
                std::lock_guard lock(mutex_);
                if (queue_.empty()) return;
                work = std::move(queue_.front());
                queue_.pop_front();
            }
            work();
        }
    }
    bool accepting_ = true;

private:
    // Taken when the object is made, so a test must construct the loop on the thread that will run
    // it.
    std::thread::id owner_ = std::this_thread::get_id();
    std::mutex mutex_;
    std::condition_variable posted_;
    std::deque<std::function<void()>> queue_;
};

// A page that records the scripts the host runs in it and reads back the answers.
class RecordingPage final : public Page {
public:
    void run_script(const std::string& script) override {
        std::lock_guard lock(mutex_);
        scripts.push_back(script);
    }
    struct Settled {
        uint32_t id;
        Json value;
    };
    // The answers delivered so far, in order.
    std::vector<Settled> answers() {
        // Matches a script such as window["_12"]&&window["_12"]({"a":1}), giving id 12 and the
        // value {"a":1}. The value is matched with [\s\S] because a dot would stop at a line
        // break.
        static const std::regex answer(R"re(^window\["_(\d+)"\]&&window\["_\d+"\]\(([\s\S]*)\)$)re");
        std::lock_guard lock(mutex_);
        std::vector<Settled> out;
        for (const auto& s : scripts) {
            std::smatch m;
            // Scripts of another form are passed over, so they stay visible in scripts but not
            // among the answers.
            if (std::regex_match(s, m, answer)) out.push_back({uint32_t(std::stoul(m[1])), Json::parse(m[2].str())});
        }
        return out;
    }
    // The lock covers run_script and answers only; read this directly when no other thread can be
    // running a script.
    std::vector<std::string> scripts;

private:
    std::mutex mutex_;
};

// A window with settable state that records the changes asked of it.
class RecordingWindow final : public PageWindow {
public:
    std::vector<std::string> calls;
    // show, hide, maximize, unmaximize, focus and show_without_focus update these as well as
    // recording the call. minimized and resizable change only when the test sets them.
    bool visible = true, minimized = false, focused = true, maximized = false, resizable = true;

    double scale_factor() override { return 1; }
    Point inner_position() override { return {1, 2}; }
    Point outer_position() override { return {1, 2}; }
    Size inner_size() override { return {600, 240}; }
    Size outer_size() override { return {600, 240}; }
    bool is_fullscreen() override { return false; }
    bool is_minimized() override { return minimized; }
    bool is_maximized() override { return maximized; }
    bool is_focused() override { return focused; }
    bool is_decorated() override { return false; }
    bool is_resizable() override { return resizable; }
    bool is_maximizable() override { return true; }
    bool is_minimizable() override { return true; }
    bool is_closable() override { return true; }
    bool is_visible() override { return visible; }
    std::string title() override { return "Zelo Vay"; }
    std::optional<MonitorInfo> current_monitor() override { return MonitorInfo{"m", {0, 0, 1920, 1080}, 1}; }
    std::optional<MonitorInfo> primary_monitor() override { return std::nullopt; }
    std::vector<MonitorInfo> available_monitors() override { return {}; }
    std::optional<std::string> theme() override { return std::nullopt; }
    void request_user_attention(bool) override { calls.push_back("attention"); }
    void set_resizable(bool r) override { calls.push_back(r ? "resizable" : "fixed"); }
    void maximize() override { calls.push_back("maximize"), maximized = true; }
    void unmaximize() override { calls.push_back("unmaximize"), maximized = false; }
    void minimize() override { calls.push_back("minimize"); }
    void unminimize() override { calls.push_back("unminimize"); }
    void show() override { calls.push_back("show"), visible = true; }
    void hide() override { calls.push_back("hide"), visible = false; }
    void close() override { calls.push_back("close"); }
    void set_always_on_top(bool) override { calls.push_back("on top"); }
    void set_size(Size s) override {
        calls.push_back("size " + std::to_string(s.width) + "x" + std::to_string(s.height));
    }
    void set_position(Point) override { calls.push_back("position"); }
    void focus() override { calls.push_back("focus"), focused = true; }
    void show_without_focus() override { calls.push_back("show without focus"), visible = true; }
    // What shown_for reports: an hour unless the test sets a shorter time or none.
    std::optional<std::chrono::milliseconds> shown = std::chrono::hours(1);
    std::optional<std::chrono::milliseconds> shown_for() override { return shown; }
    void start_dragging() override { calls.push_back("drag"); }
    void use_taskbar_instead_of_tray(bool enabled, std::function<void()> end_process) override {
        calls.push_back(enabled ? "taskbar" : "no taskbar");
        // Kept for the test to call; close() only records that it was asked.
        on_close = std::move(end_process);
    }
    void on_needs_attention(std::function<void(bool)> changed) override { needs_attention = std::move(changed); }
    std::function<void()> on_close;  // what the close command runs besides closing
    std::function<void(bool)> needs_attention;
};

// The one main window, found by its label.
class OneWindow final : public WindowDirectory {
public:
    RecordingWindow window;
    // The pointer is to a member, so it is valid as long as this directory lives. Any label but
    // "main" finds nothing.
    PageWindow* find(const std::string& label) override { return label == "main" ? &window : nullptr; }
    NativeWindow& main_window() override { return window; }
};

}  // namespace zelo::testing
