#pragma once
#include "host/window/input_idle.h"

namespace zelo::win32 {

// The time since the session's last key or pointer input (GetLastInputInfo); answers at once.
class InputIdleTime final : public zelo::InputIdleTime {
public:
    void query(Reply reply) override;
};

}  // namespace zelo::win32
