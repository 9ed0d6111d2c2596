/*
 * Keeps a process-wide list of named start steps with the time each was first reached, in order of
 * arrival.
 */
#include "host/base/start_steps.h"

#include <algorithm>
#include <chrono>

namespace zelo {
namespace {

std::vector<StartStep>& steps() {
    // Constructed on first use, so marking a step does not depend on the order of static
    // initialisation.
    static std::vector<StartStep> recorded;
    return recorded;
}

}  // namespace

void mark_start_step(std::string_view name) {
    auto& recorded = steps();
    if (std::any_of(recorded.begin(), recorded.end(), [&](const StartStep& s) { return s.name == name; })) return;
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    recorded.push_back({std::string(name), std::chrono::duration_cast<std::chrono::microseconds>(now).count()});
}

const std::vector<StartStep>& start_steps() { return steps(); }

}  // namespace zelo
