# The Win32 back end's build, cross-built with MinGW-w64 (cmake/mingw-w64.cmake): the portable
# core and its tests (cmake/portable_core.cmake), the build-time tools built for this machine and
# the WebView2 SDK.
include(cmake/portable_core.cmake)

# The build-time tools run here, so they are built for this machine as a project of their own.
include(ExternalProject)
set(BUILD_TOOLS ${CMAKE_BINARY_DIR}/build-tools)
ExternalProject_Add(build_tools
  SOURCE_DIR ${CMAKE_SOURCE_DIR}/tools
  BINARY_DIR ${BUILD_TOOLS}
  CMAKE_ARGS -DCMAKE_BUILD_TYPE=Release
  INSTALL_COMMAND ""
  BUILD_ALWAYS ON
  BUILD_BYPRODUCTS ${BUILD_TOOLS}/embed_assets ${BUILD_TOOLS}/render_icons)
set(ZELO_EMBED_ASSETS ${BUILD_TOOLS}/embed_assets)
set(ZELO_RENDER_ICONS ${BUILD_TOOLS}/render_icons)
set(ZELO_EMBED_FLAGS --${ZELO_ASSET_COMPRESSION})
include(cmake/webview2_sdk.cmake)
