#include "host/freedesktop/tray_backend.h"

#include <gtest/gtest.h>

namespace zelo {
namespace {

TEST(ChooseTrayBackend, WatcherNeedsAHostAndXEmbedIsTheFallback) {
    struct Case {
        bool watcher, host, xembed;
        TrayBackend expected;
        bool refused = false;
    };
    const Case cases[] = {
        {true, true, false, TrayBackend::StatusNotifier},
        {true, true, true, TrayBackend::StatusNotifier},
        {true, false, true, TrayBackend::XEmbed},
        {true, false, false, TrayBackend::None},
        {false, false, true, TrayBackend::XEmbed},
        {false, false, false, TrayBackend::None},
        // A host flag left over from a watcher that has gone counts for nothing.
        {false, true, true, TrayBackend::XEmbed},
        {false, true, false, TrayBackend::None},
        // A watcher that refused the item, or never answered, shows nothing.
        {true, true, true, TrayBackend::XEmbed, true},
        {true, true, false, TrayBackend::None, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(choose_tray_backend({c.watcher, c.host, c.xembed, c.refused}), c.expected)
            << "watcher " << c.watcher << " host " << c.host << " xembed " << c.xembed << " refused " << c.refused;
    }
}

}  // namespace
}  // namespace zelo
