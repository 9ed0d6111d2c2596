#pragma once
#include <chrono>
#include <functional>
#include <optional>

namespace zelo {

using std::chrono::milliseconds;

// How long the person has left the keyboard and the pointer alone, as the desktop tells it.
class InputIdleTime {
public:
    using Reply = std::function<void(std::optional<milliseconds>)>;
    virtual ~InputIdleTime() = default;
    // Answers on the loop thread, possibly before returning; nothing when the desktop cannot say.
    virtual void query(Reply reply) = 0;
};

// Runs work on the loop thread once a delay has passed.
class LoopTimer {
public:
    virtual ~LoopTimer() = default;
    virtual void after(milliseconds delay, std::function<void()> work) = 0;
};

}  // namespace zelo
