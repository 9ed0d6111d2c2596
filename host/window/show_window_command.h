#pragma once
#include <functional>
#include <optional>

#include "host/base/event_loop.h"
#include "host/base/json.h"
#include "host/bridge/bridge.h"

namespace zelo {

// The page's `show_window` command: its countdown ran out. The reminder is handed to the loop
// thread (`reminder_due`), with the person's stored choice whether a reminder may wait while
// they are busy (`wait_while_busy`, read on the calling thread; see may_wait()). A call that
// comes once the loop takes no more work (after Quit) is answered all the same and dropped: the
// program is ending, and nothing is left to show.
Bridge::Command show_window_command(EventLoop& loop, std::function<std::optional<Json>()> wait_while_busy,
                                    std::function<void(bool may_wait)> reminder_due);

}  // namespace zelo
