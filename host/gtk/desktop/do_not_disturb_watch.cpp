/*
 * Merges two sources into one flag and tells only changes of the combined state.
 */
#include "host/gtk/desktop/do_not_disturb_watch.h"

#include "host/freedesktop/sandbox.h"

namespace zelo::gtk {

DoNotDisturbWatch::DoNotDisturbWatch(std::function<void(bool)> on_change)
    : on_change_(std::move(on_change)), portal_([this](bool on) { set(from_portal_, on); }) {
    if (!runs_in_sandbox()) settings_ = GnomeDoNotDisturbWatch::start([this](bool on) { set(from_settings_, on); });
}

void DoNotDisturbWatch::set(bool& source, bool on) {
    const bool was = from_settings_ || from_portal_;
    source = on;
    const bool now = from_settings_ || from_portal_;
    // With both sources on, one going off leaves was and now true, so nothing is told.
    if (now != was) on_change_(now);
}

}  // namespace zelo::gtk
