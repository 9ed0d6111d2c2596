#pragma once
#include <chrono>
#include <functional>

namespace zelo {

using std::chrono::milliseconds;

// Runs work on the loop thread once a delay has passed.
class LoopTimer {
public:
    virtual ~LoopTimer() = default;
    virtual void after(milliseconds delay, std::function<void()> work) = 0;
};

}  // namespace zelo
