#pragma once
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "host/bridge.h"
#include "host/event_loop.h"
#include "host/json.h"

namespace zelo::testing {

// An event loop the test drives by hand; the thread that makes it is the loop thread.
class ManualLoop final : public EventLoop {
public:
    bool is_loop_thread() const override { return std::this_thread::get_id() == owner_; }
    bool post(std::function<void()> work) override {
        std::lock_guard lock(mutex_);
        queue_.push_back(std::move(work));
        posted_.notify_all();
        return accepting_;
    }
    // Runs posted work until `done` holds or a second passes without progress.
    void run_until(const std::function<bool()>& done) {
        for (;;) {
            std::function<void()> work;
            {
                std::unique_lock lock(mutex_);
                if (done()) return;
                if (!posted_.wait_for(lock, std::chrono::seconds(2), [&] { return !queue_.empty() || done(); })) return;
                if (queue_.empty()) return;
                work = std::move(queue_.front());
                queue_.pop_front();
            }
            work();
        }
    }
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
        static const std::regex answer(R"re(^window\["_(\d+)"\]&&window\["_\d+"\]\(([\s\S]*)\)$)re");
        std::lock_guard lock(mutex_);
        std::vector<Settled> out;
        for (const auto& s : scripts) {
            std::smatch m;
            if (std::regex_match(s, m, answer)) out.push_back({uint32_t(std::stoul(m[1])), Json::parse(m[2].str())});
        }
        return out;
    }
    std::vector<std::string> scripts;

private:
    std::mutex mutex_;
};

}  // namespace zelo::testing
