/*
 * Checks what the page tells about its countdown and remembers the last cycle as a deadline on the
 * host's clock. Each keep replaces that cycle; page_lost() arms a flag, and the next resume spends
 * it and answers with the time left at that moment.
 */
#include "host/bridge/countdown_keeper.h"

#include <algorithm>
#include <cmath>

#include "host/base/args.h"
#include "host/base/loop_thread.h"

namespace zelo {
namespace {

int whole_minutes(const Args& args) {
    const double minutes = args.number("minutes");
    // The negated range test also refuses NaN, which fails both comparisons, and it bounds the
    // value before the cast to int. 1.5 passes the range and fails the floor test.
    if (!(minutes >= 1 && minutes <= CountdownKeeper::kLongestMinutes) || minutes != std::floor(minutes))
        throw InvalidArgs("minutes", "keep",
                          "must be a whole number from 1 to " + std::to_string(CountdownKeeper::kLongestMinutes));
    return static_cast<int>(minutes);
}

// Milliseconds left to the deadline, or none for a stopped countdown.
std::optional<long long> left_ms(const Args& args) {
    const Json& left = args.value("leftMs");
    if (left.is_null()) return std::nullopt;
    if (!left.is_number() || !(left.get<double>() >= 0 && left.get<double>() <= CountdownKeeper::kLongestCycleMs))
        throw InvalidArgs("leftMs", "keep",
                          "must be null or a number of milliseconds from 0 to " +
                              std::to_string(CountdownKeeper::kLongestCycleMs));
    return std::llround(left.get<double>());
}

}  // namespace

void CountdownKeeper::handle(const std::string& operation, const Json& args, const CallContext&, Respond respond) {
    assert_loop_thread();
    if (operation == "keep") {
        keep(args);
        return respond(Answer::success());
    }
    if (operation == "resume") return respond(Answer::success(resume()));
    respond(Answer::failure("command " + operation + " not found"));
}

void CountdownKeeper::page_lost() {
    assert_loop_thread();
    // Before the first keep there is nothing to resume, so the flag stays false.
    next_page_resumes_ = kept_.has_value();
}

void CountdownKeeper::keep(const Json& args) {
    const Args reader("keep", args);
    // Both arguments are read before kept_ changes, so a refused message leaves the previous cycle
    // in place.
    const int minutes = whole_minutes(reader);
    const std::optional<long long> left = left_ms(reader);
    Cycle cycle{.deadline = std::nullopt, .minutes = minutes};
    if (left) cycle.deadline = now_() + std::chrono::milliseconds(*left);
    kept_ = cycle;
}

Json CountdownKeeper::resume() {
    // The flag is spent but the cycle stays kept, so a page lost again before its next keep can
    // still resume.
    if (!std::exchange(next_page_resumes_, false) || !kept_) return nullptr;
    Json left = nullptr;
    if (kept_->deadline) {
        // Kept with 90000 ms left and resumed 30 s later, the answer is 60000; 10 s past the
        // deadline it is 0, not -10000.
        const auto remaining = std::chrono::duration_cast<std::chrono::milliseconds>(*kept_->deadline - now_());
        left = std::max<long long>(0, remaining.count());  // fallen due meanwhile: it ends at once
    }
    return {{"leftMs", left}, {"minutes", kept_->minutes}};
}

}  // namespace zelo
