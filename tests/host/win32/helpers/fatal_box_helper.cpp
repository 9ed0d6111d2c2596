// Ends as the program ends after an error it cannot go on after, with the program's message box:
//   engine       an engine that can never be made keeps failing (quick pauses) until the keeper
//                gives up;
//   two-threads  two threads fail at the same moment.
// Ends with 1 once the box is closed; 2 for other arguments.
#include <cstring>
#include <thread>

#include "host/base/fatal.h"
#include "host/win32/fatal_box.h"
#include "host/win32/loop/message_loop.h"
#include "host/win32/loop/message_timer.h"
#include "host/win32/webview/engine_keeper.h"

int main(int argc, char** argv) {
    using namespace std::chrono_literals;
    using namespace zelo::win32;
    if (argc != 2) return 2;
    show_fatal_errors_in_a_box("Zelo Vay");
    if (std::strcmp(argv[1], "two-threads") == 0) {
        std::thread other([] { zelo::fatal("Set focus failed.", "the event loop has ended"); });
        zelo::fatal("Cannot show window.", "the event loop has ended");
    }
    if (std::strcmp(argv[1], "engine") != 0) return 2;
    MessageLoop loop;
    MessageTimer timer;
    EngineKeeper keeper(timer,
                        {.make_environment =
                             [](const EngineKeeper::EnvironmentReady& ready) {
                                 ready(HRESULT_FROM_WIN32(ERROR_INVALID_STATE), nullptr);
                             },
                         .show = {}},
                        {.release_limit = 100ms, .first_pause = 10ms, .retries = 4, .settled = 60s});
    keeper.start();
    loop.run();
    return 0;
}
