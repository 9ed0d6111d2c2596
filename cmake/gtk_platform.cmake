# The GTK back end's build: its libraries (GTK 3, WebKitGTK, GLib, Brotli, librsvg), the
# build-time tools built here, the portable layers and the Linux-only ones on them.
find_package(PkgConfig REQUIRED)
pkg_check_modules(GLIB REQUIRED IMPORTED_TARGET glib-2.0 gio-2.0)
pkg_check_modules(GTK REQUIRED IMPORTED_TARGET gtk+-3.0 webkit2gtk-4.1 x11 xrandr xrender xscrnsaver)
pkg_check_modules(BROTLI REQUIRED IMPORTED_TARGET libbrotlienc libbrotlidec)
pkg_check_modules(RSVG REQUIRED IMPORTED_TARGET librsvg-2.0 cairo)
find_package(nlohmann_json 3 REQUIRED)

# ---- build-time tools, the pages and the asset table ------------------------------------------
add_subdirectory(tools)
set(ZELO_EMBED_ASSETS embed_assets)
set(ZELO_RENDER_ICONS render_icons)

# ---- the layers -------------------------------------------------------------------------------
# The portable core: zelo_base, zelo_host and zelo_store, and the functions that make layers.
include(cmake/layers.cmake)
# The asset table decompresses the pages with Brotli; on Linux the store finds the per-user
# settings folder with GLib.
target_link_libraries(zelo_host PRIVATE PkgConfig::BROTLI)
target_link_libraries(zelo_store PRIVATE PkgConfig::GLIB)

# Without a display but for freedesktop desktops only: StatusNotifierItem buttons and pixels,
# dbusmenu numbering, the colour-scheme mapping, the autostart desktop entry.
zelo_layer(zelo_freedesktop host/freedesktop)
target_link_libraries(zelo_freedesktop PUBLIC zelo_host PRIVATE PkgConfig::GLIB)

# The event loop and its timer on GLib.
zelo_layer(zelo_glib host/glib)
target_link_libraries(zelo_glib PUBLIC zelo_host PkgConfig::GLIB)
