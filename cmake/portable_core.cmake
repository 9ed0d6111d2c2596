# The portable core alone: the store and the host logic that needs only the C++ library and
# JSON, with their GoogleTest suites. This is what the Windows cross build compiles (see
# scripts/test-windows-core); the window, the tray and the web view have no Windows backend yet.

# Host files that need GLib or the Brotli decoder.
set(NOT_PORTABLE assets autostart_entry autostart_service glib_event_loop glib_timer)
# POSIX-only store tests: symbolic links, file modes and fork().
set(POSIX_ONLY_TESTS store_file_safety_test store_crash_test)

file(GLOB PORTABLE_SOURCES CONFIGURE_DEPENDS host/*.cpp store/*.cpp)
if(WIN32)
  list(FILTER PORTABLE_SOURCES EXCLUDE REGEX "_posix\\.cpp$")
else()
  list(FILTER PORTABLE_SOURCES EXCLUDE REGEX "_windows\\.cpp$")
endif()
foreach(name IN LISTS NOT_PORTABLE)
  list(FILTER PORTABLE_SOURCES EXCLUDE REGEX "/host/${name}\\.cpp$")
endforeach()

# nlohmann-json is header-only: its Debian headers, without the rest of /usr/include.
set(JSON_INCLUDE ${CMAKE_BINARY_DIR}/json-include)
file(MAKE_DIRECTORY ${JSON_INCLUDE})
file(CREATE_LINK /usr/include/nlohmann ${JSON_INCLUDE}/nlohmann SYMBOLIC)

find_package(Threads REQUIRED)
add_library(zelo_portable_core STATIC ${PORTABLE_SOURCES})
target_include_directories(zelo_portable_core PUBLIC ${CMAKE_SOURCE_DIR})
target_include_directories(zelo_portable_core SYSTEM PUBLIC ${JSON_INCLUDE})
target_link_libraries(zelo_portable_core PUBLIC Threads::Threads)
if(WIN32)
  target_link_libraries(zelo_portable_core PUBLIC shell32 ole32 uuid)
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
  set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY
    WINEPREFIX=${WINE_PREFIX} WINEDEBUG=-all "WINEDLLOVERRIDES=mscoree,mshtml=" ${WINE})
  add_custom_command(
    OUTPUT ${CMAKE_BINARY_DIR}/wine-prefix.stamp
    COMMAND ${CMAKE_CROSSCOMPILING_EMULATOR} wineboot --init > ${CMAKE_BINARY_DIR}/wine-prefix.log 2>&1
    COMMAND ${CMAKE_COMMAND} -E touch ${CMAKE_BINARY_DIR}/wine-prefix.stamp
    COMMENT "Making the Wine prefix"
    VERBATIM)
  add_custom_target(wine_prefix ALL DEPENDS ${CMAKE_BINARY_DIR}/wine-prefix.stamp)
endif()

function(add_portable_tests name prefix)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/${prefix}/*.cpp)
  foreach(test IN LISTS POSIX_ONLY_TESTS)
    if(WIN32)
      list(FILTER sources EXCLUDE REGEX "/${test}\\.cpp$")
    endif()
  endforeach()
  list(FILTER sources EXCLUDE REGEX "/(assets|autostart)_test\\.cpp$")
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE zelo_portable_core GTest::gtest_main)
  if(TARGET wine_prefix)
    add_dependencies(${name} wine_prefix)
  endif()
  gtest_discover_tests(${name} TEST_PREFIX "${prefix}." DISCOVERY_TIMEOUT 60)
endfunction()

if(BUILD_TESTING)
  add_portable_tests(host_tests host)
  add_portable_tests(store_tests store)
endif()
