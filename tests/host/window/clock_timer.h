#pragma once
#include <functional>
#include <map>

#include "host/base/loop_timer.h"

namespace zelo::testing {

// A LoopTimer on a clock the test moves forward; work falls due in order of its time, then of
// its scheduling.
class ClockTimer final : public LoopTimer {
public:
    void after(milliseconds delay, std::function<void()> work) override { due_.emplace(now_ + delay, std::move(work)); }

    void advance(milliseconds by) {
        const milliseconds until = now_ + by;
        while (!due_.empty() && due_.begin()->first <= until) {
            auto next = due_.begin();
            now_ = next->first;
            auto work = std::move(next->second);
            due_.erase(next);
            work();
        }
        now_ = until;
    }

    milliseconds now() const { return now_; }
    // Moves the clock to the next work due and runs it; false when none is waiting.
    bool run_next() {
        if (due_.empty()) return false;
        advance(due_.begin()->first - now_);
        return true;
    }

private:
    milliseconds now_{0};
    std::multimap<milliseconds, std::function<void()>> due_;
};

}  // namespace zelo::testing
