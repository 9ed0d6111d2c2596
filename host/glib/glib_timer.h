#pragma once
#include "host/base/loop_timer.h"

namespace zelo {

// LoopTimer on the default GLib main context.
class GLibTimer final : public LoopTimer {
public:
    void after(milliseconds delay, std::function<void()> work) override;
};

}  // namespace zelo
