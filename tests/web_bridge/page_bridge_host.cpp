// The host side of the bridge for the pages in Chromium (web/tests/chromium/): the real Bridge
// with the program's services and store, over standard input and output instead of a web view.
//
//   page_bridge_host ORIGIN POST_MESSAGE
//
// writes one JSON line {"bridge": SCRIPT}, the page half of the bridge for pages at ORIGIN that
// posts with the function POST_MESSAGE; then takes each line it reads as a message the page
// posted on the bridge's channel, and writes a line {"script": S} for each script the host runs
// in the page, {"command": "show_window"} when the countdown's call comes and {"window": CALL}
// for each operation the page asks of its window (a stand-in that records them: "hide",
// "drag"). The store keeps its files where the program does (under XDG_CONFIG_HOME). Ends when
// its input ends.
#include <condition_variable>
#include <deque>
#include <iostream>
#include <mutex>
#include <string>
#include <thread>

#include "host/base/json.h"
#include "host/base/task_runner.h"
#include "host/bridge/bridge.h"
#include "host/bridge/builtin_services.h"
#include "host/bridge/countdown_keeper.h"
#include "host/bridge/page_script.h"
#include "host/window/window_ops.h"
#include "src/app_config.h"
#include "src/app_store.h"
#include "tests/host/fakes.h"

namespace {

using namespace zelo;

// The main thread runs what is posted, in order, until told to end.
class QueueLoop final : public EventLoop {
public:
    bool is_loop_thread() const override { return std::this_thread::get_id() == owner_; }
    bool post(std::function<void()> work) override {
        std::lock_guard lock(mutex_);
        queue_.push_back(std::move(work));
        posted_.notify_one();
        return true;
    }
    // Runs `after_each` after each piece of work.
    void run(const std::function<void()>& after_each) {
        for (;;) {
            std::function<void()> work;
            {
                std::unique_lock lock(mutex_);
                posted_.wait(lock, [&] { return !queue_.empty() || ended_; });
                if (queue_.empty()) return;
                work = std::move(queue_.front());
                queue_.pop_front();
            }
            work();
            after_each();
        }
    }
    void end() {
        std::lock_guard lock(mutex_);
        ended_ = true;
        posted_.notify_one();
    }

private:
    std::thread::id owner_ = std::this_thread::get_id();
    std::mutex mutex_;
    std::condition_variable posted_;
    std::deque<std::function<void()>> queue_;
    bool ended_ = false;
};

void write_line(const char* kind, const std::string& text) { std::cout << Json{{kind, text}}.dump() << std::endl; }

class StdoutPage final : public Page {
public:
    void run_script(const std::string& script) override { write_line("script", script); }
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: page_bridge_host ORIGIN POST_MESSAGE" << std::endl;
        return 2;
    }
    const std::string origin = argv[1], post_message = argv[2];
    const AppConfig& config = app_config();
    const std::string label(config.windows.front().label);
    write_line("bridge", page_bridge_script(label, PageEngine{.post_message = post_message, .origin = origin}));

    QueueLoop loop;
    TaskRunner tasks(2);
    Bridge bridge(loop, tasks);
    StdoutPage page;
    bridge.attach_page(label, page);
    bridge.register_service("app", std::make_shared<AppInfoService>(std::string(config.product_name),
                                                                    std::string(config.version.text)));
    bridge.register_service("event", std::make_shared<EventService>());
    testing::OneWindow windows;
    bridge.register_service("window", std::make_shared<WindowService>(windows));
    bridge.register_service("countdown", std::make_shared<CountdownKeeper>());
    const auto store = make_store_service(bridge, config.identifier);
    bridge.register_service("store", store);
    bridge.register_command("show_window", [&](const Json&, const Respond& respond) {
        loop.post([] { write_line("command", "show_window"); });
        respond(Answer::success());
    });

    std::thread reader([&] {
        for (std::string line; std::getline(std::cin, line);)
            loop.post([&bridge, &label, line] { bridge.receive(label, line); });
        loop.post([&] {
            store->shut_down();
            loop.end();
        });
    });
    size_t told = 0;
    loop.run([&] {
        for (; told < windows.window.calls.size(); ++told) write_line("window", windows.window.calls[told]);
    });
    reader.join();
    tasks.shut_down();
    return 0;
}
