#pragma once
#include <chrono>
#include <functional>
#include <optional>

#include "host/base/host_service.h"

namespace zelo {

// "countdown": keeps the cycle that the page's countdown runs, so that a page loaded again after
// its web process ended goes on with that cycle instead of beginning a full new one a whole
// cycle late. The page tells each cycle as it begins (`keep`: milliseconds left to its deadline,
// or null while stopped, and its length in minutes); the host holds the deadline on its own
// monotonic clock, as the page's clock starts afresh with every load. A page asks once at start
// (`resume`), and gets the kept cycle only when the host has loaded it in place of a lost one:
// a first start, or a person's reload, begins afresh. Loop thread only.
class CountdownKeeper final : public HostService {
public:
    using Clock = std::chrono::steady_clock;
    // The longest cycle a page may keep: 24 hours, and the second that shows 00:00.
    static constexpr long long kLongestCycleMs = (24LL * 60 * 60 + 1) * 1000;
    static constexpr int kLongestMinutes = 24 * 60;

    explicit CountdownKeeper(std::function<Clock::time_point()> now = Clock::now) : now_(std::move(now)) {}

    void handle(const std::string& operation, const Json& args, const CallContext& context, Respond respond) override;

    // The window's page is being loaded again because the one it had was lost (its web process
    // ended, or the window with it): the page that comes next resumes the kept cycle.
    void page_lost();

private:
    struct Cycle {
        std::optional<Clock::time_point> deadline;  // none while stopped
        int minutes = 0;
    };

    void keep(const Json& args);
    Json resume();

    std::function<Clock::time_point()> now_;
    std::optional<Cycle> kept_;
    bool next_page_resumes_ = false;
};

}  // namespace zelo
