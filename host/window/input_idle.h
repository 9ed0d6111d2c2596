#pragma once
#include <chrono>
#include <functional>
#include <optional>

#include "host/base/loop_timer.h"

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

}  // namespace zelo
