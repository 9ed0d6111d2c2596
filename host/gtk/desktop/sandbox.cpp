/*
 * Detects Flatpak by its info file, Snap by its environment variable.
 */
#include "host/gtk/desktop/sandbox.h"

#include <glib.h>

namespace zelo::gtk {

bool running_in_sandbox() { return g_file_test("/.flatpak-info", G_FILE_TEST_EXISTS) || g_getenv("SNAP") != nullptr; }

}  // namespace zelo::gtk
