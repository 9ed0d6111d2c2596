#pragma once

namespace zelo::gtk {

// Sets the web engine's run-time switches that make Zelo Vay lighter, before GTK starts and the
// engine reads them (the web processes inherit them). A value the user has set already is kept.
void set_web_engine_environment();

}  // namespace zelo::gtk
