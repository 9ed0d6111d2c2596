#include "host/base/fatal.h"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <thread>

namespace zelo {
namespace {

std::atomic<FatalNotice> notice{nullptr};
std::atomic_flag ending = ATOMIC_FLAG_INIT;

}  // namespace

void set_fatal_notice(FatalNotice given) { notice = given; }

void fatal(const char* message, const std::string& description, std::string_view what_to_do) {
    // One error is told: a second thread failing meanwhile waits here for the process to end.
    if (ending.test_and_set())
        for (;;) std::this_thread::sleep_for(std::chrono::hours(1));
    const std::string cause = std::string(message) + ' ' + description;
    std::cerr << cause << std::endl;
    if (const FatalNotice tell = notice.load()) tell(cause, what_to_do);
    // Commands call this from worker threads: std::exit would run the static destructors while
    // the loop and the store's worker still use what they tear down.
    std::_Exit(EXIT_FAILURE);
}

}  // namespace zelo
