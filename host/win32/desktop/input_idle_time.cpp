#include "host/win32/desktop/input_idle_time.h"

#include <windows.h>

namespace zelo::win32 {

void InputIdleTime::query(Reply reply) {
    LASTINPUTINFO last{};
    last.cbSize = sizeof last;
    if (!GetLastInputInfo(&last)) return reply(std::nullopt);
    // Both are the 32-bit tick count: unsigned subtraction stays right when it wraps.
    const DWORD idle = GetTickCount() - last.dwTime;
    reply(milliseconds(idle));
}

}  // namespace zelo::win32
