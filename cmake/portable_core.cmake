# The portable core alone: zelo_base, zelo_host, zelo_store and their GoogleTest suites, with
# nothing from the Linux desktop (no GLib, GTK, WebKitGTK or Brotli). The Windows cross build
# (scripts/test-windows-core) compiles it under its program; on Linux it leaves out the asset
# table, which needs the Brotli decoder.

# nlohmann-json is header-only: its Debian headers, without the rest of /usr/include.
set(JSON_INCLUDE ${CMAKE_BINARY_DIR}/json-include)
file(MAKE_DIRECTORY ${JSON_INCLUDE})
file(CREATE_LINK /usr/include/nlohmann ${JSON_INCLUDE}/nlohmann SYMBOLIC)
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE ${JSON_INCLUDE})

include(cmake/layers.cmake)
if(ZELO_ASSET_COMPRESSION STREQUAL "deflate")
  # The asset table compressed with zlib (host/bridge/asset_compression.h), from MinGW's own zlib
  # (libz-mingw-w64-dev).
  set(ZLIB_USE_STATIC_LIBS ON)  # linked in, like the C++ runtime
  find_package(ZLIB REQUIRED)
  target_link_libraries(zelo_host PRIVATE ZLIB::ZLIB)
else()
  get_target_property(host_sources zelo_host SOURCES)
  list(FILTER host_sources EXCLUDE REGEX "/host/bridge/(assets|asset_compression_[a-z]+)\\.cpp$")
  set_target_properties(zelo_host PROPERTIES SOURCES "${host_sources}")
endif()
if(WIN32)
  target_link_libraries(zelo_store PRIVATE shell32 ole32 uuid)  # SHGetKnownFolderPath
endif()

# GoogleTest from the sources Debian installs, built with this compiler.
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)

include(CTest)
include(GoogleTest)
if(CMAKE_CROSSCOMPILING AND WIN32)
  # Wine with a prefix of its own in the build folder, quiet, without a display and without
  # offering to install Mono or Gecko. The prefix is made once, before the first test runs.
  find_program(WINE wine REQUIRED)
  set(WINE_PREFIX ${CMAKE_BINARY_DIR}/wine-prefix)
  set(WINE_ENV ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY
    WINEPREFIX=${WINE_PREFIX} WINEDEBUG=-all "WINEDLLOVERRIDES=mscoree,mshtml=")
  # The test programs run through a launcher that starts once more a program Wine ended at its
  # start (see there).
  set(WINE_TEST_LAUNCHER /usr/bin/python3 ${CMAKE_SOURCE_DIR}/tests/host/win32/helpers/run_in_wine.py ${WINE})
  set(CMAKE_CROSSCOMPILING_EMULATOR ${WINE_ENV} ${WINE_TEST_LAUNCHER})
  add_custom_command(
    OUTPUT ${CMAKE_BINARY_DIR}/wine-prefix.stamp
    COMMAND ${WINE_ENV} ${WINE} wineboot --init > ${CMAKE_BINARY_DIR}/wine-prefix.log 2>&1
    COMMAND ${CMAKE_COMMAND} -E touch ${CMAKE_BINARY_DIR}/wine-prefix.stamp
    COMMENT "Making the Wine prefix"
    VERBATIM)
  add_custom_target(wine_prefix ALL DEPENDS ${CMAKE_BINARY_DIR}/wine-prefix.stamp)
endif()

if(BUILD_TESTING AND TARGET wine_prefix)
  # One Wine server, without a display, for every test that needs none. Started by a test, the
  # server would inherit that test's output and CTest would wait for it to end, so each test would
  # start a server of its own again (about 4 s). Here it starts with its output elsewhere, with
  # Wine's own processes, and stays until the last such test is over. So does Wine's desktop
  # process, which would otherwise be started by the first test that needs the desktop window,
  # inherit that test's output and keep it open while later tests keep the desktop in use:
  # hold_wine_desktop.exe starts the desktop and stays on it (see there).
  find_program(WINESERVER wineserver REQUIRED)
  add_executable(hold_wine_desktop tests/host/win32/helpers/hold_wine_desktop.cpp)
  # -p300: were CTest stopped before the stop test, the server still ends 5 minutes after its last
  # program (the desktop's holder ends 5 minutes after the last test).
  set(holder "$<TARGET_FILE:hold_wine_desktop>")
  add_test(NAME wine_server_start COMMAND ${WINE_ENV} sh -c
    "{ '${WINESERVER}' -k; '${WINESERVER}' -w; '${WINESERVER}' -p300 && { '${WINE}' '${holder}' & '${WINE}' '${holder}' --wait; }; } >/dev/null 2>&1")
  set_tests_properties(wine_server_start PROPERTIES FIXTURES_SETUP wine_server)
  add_test(NAME wine_server_stop COMMAND ${WINE_ENV} sh -c "{ '${WINESERVER}' -k; '${WINESERVER}' -w; } >/dev/null 2>&1; true")
  set_tests_properties(wine_server_stop PROPERTIES FIXTURES_CLEANUP wine_server)
  # The tests on a display start a server of their own, which must not meet the one above: they
  # come after it, one at a time, as each ends the prefix's server when it is over.
  set(WINE_TEST_PROPERTIES FIXTURES_REQUIRED wine_server)
  set(WINE_DISPLAY_TEST_PROPERTIES DEPENDS wine_server_stop RESOURCE_LOCK wine_display)
endif()

if(BUILD_TESTING)
  add_library(zelo_test_helpers INTERFACE)
  zelo_include_root(zelo_test_helpers tests)

  # One test program per layer, as on Linux, without the tests that need what the core leaves
  # out: the asset table on Linux, and symbolic links, file modes and fork() (store_file_safety_test,
  # store_crash_test) on Windows.
  function(zelo_portable_tests name prefix layer)
    list(TRANSFORM ARGN PREPEND ${CMAKE_SOURCE_DIR}/tests/)
    file(GLOB sources CONFIGURE_DEPENDS ${ARGN})
    zelo_keep_own_forms(sources)
    if(NOT ZELO_ASSET_COMPRESSION STREQUAL "deflate")
      list(FILTER sources EXCLUDE REGEX "/(assets_test|table_compression_brotli)\\.cpp$")
    endif()
    if(WIN32)
      list(FILTER sources EXCLUDE REGEX "/store_(file_safety|crash)_test\\.cpp$")
    endif()
    add_executable(${name} ${sources})
    target_link_libraries(${name} PRIVATE ${layer} zelo_test_helpers GTest::gtest_main)
    if(ZELO_ASSET_COMPRESSION STREQUAL "deflate")
      target_link_libraries(${name} PRIVATE ZLIB::ZLIB)  # the asset table's tests compress with it
    endif()
    if(TARGET wine_prefix)
      add_dependencies(${name} wine_prefix)
    endif()
    gtest_discover_tests(${name} TEST_PREFIX "${prefix}." DISCOVERY_TIMEOUT 60
      PROPERTIES TIMEOUT 120 ${WINE_TEST_PROPERTIES})
  endfunction()

  zelo_portable_tests(base_tests host zelo_base host/base/*.cpp)
  zelo_portable_tests(host_tests host zelo_host host/bridge/*.cpp host/window/*.cpp host/tray/*.cpp)
  if(WIN32)
    set(windows_store_tests host/win32/store/*.cpp)  # the store on the Windows file system alone
  endif()
  zelo_portable_tests(store_tests store zelo_store store/*.cpp ${windows_store_tests})
endif()
