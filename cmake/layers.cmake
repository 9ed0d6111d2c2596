# The layers every build has, on every system: the portable core below the platform.
# One library per layer, each linking only the layers below it. Headers are included by their
# path from the source root ("host/base/json.h"), yet no target sees the source root: every layer
# exports an include root of its own, build/include/<layer>/, that holds links to its folders
# alone. A file that includes a header of a layer its target does not link fails to compile.
find_package(Threads REQUIRED)

# Makes build/include/<target>/ hold links to `folders` and nothing else, and the target's
# dependants include from there.
function(zelo_include_root target)
  set(root ${CMAKE_BINARY_DIR}/include/${target})
  foreach(folder IN LISTS ARGN)
    cmake_path(GET folder PARENT_PATH parent)
    file(MAKE_DIRECTORY ${root}/${parent})
    file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${folder} ${root}/${folder} SYMBOLIC)
  endforeach()
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    target_include_directories(${target} INTERFACE ${root})
  else()
    target_include_directories(${target} PUBLIC ${root})
  endif()
endfunction()

# Keeps, of the files in the list `var`, only this build's forms of a step: a file named
# *_windows.cpp or *_posix.cpp is one system's form, one named *_brotli.cpp or *_deflate.cpp one
# asset compression's (ZELO_ASSET_COMPRESSION).
function(zelo_keep_own_forms var)
  set(sources ${${var}})
  if(WIN32)
    list(FILTER sources EXCLUDE REGEX "_posix\\.cpp$")
  else()
    list(FILTER sources EXCLUDE REGEX "_windows\\.cpp$")
  endif()
  foreach(format IN ITEMS brotli deflate)
    if(NOT format STREQUAL ZELO_ASSET_COMPRESSION)
      list(FILTER sources EXCLUDE REGEX "_${format}\\.cpp$")
    endif()
  endforeach()
  set(${var} ${sources} PARENT_SCOPE)
endfunction()

# A library of the sources in `folders`, whose headers only it and its dependants can include.
function(zelo_layer target)
  set(sources)
  foreach(folder IN LISTS ARGN)
    file(GLOB folder_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/*.cpp)
    list(APPEND sources ${folder_sources})
  endforeach()
  zelo_keep_own_forms(sources)
  add_library(${target} STATIC ${sources})
  zelo_include_root(${target} ${ARGN})
endfunction()

# Portable and without GLib: JSON, arguments and answers, the task runner, fatal ends.
zelo_layer(zelo_base host/base)
target_link_libraries(zelo_base PUBLIC nlohmann_json::nlohmann_json Threads::Threads)

# What host and page agree on, defined once in web/lib/shared-constants.json (the pages import
# it) and given to the C++ side as "generated/shared_constants.h".
set(shared_constants ${CMAKE_SOURCE_DIR}/web/lib/shared-constants.json)
set_property(DIRECTORY ${CMAKE_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${shared_constants})
file(READ ${shared_constants} shared)
foreach(pair IN ITEMS page_quiet_ms:pageQuietMs dark_background:darkBackground light_background:lightBackground
                      settings_file:settingsFile wait_while_busy_key:waitWhileBusyKey)
  string(REPLACE ":" ";" pair ${pair})
  list(GET pair 0 variable)
  list(GET pair 1 key)
  string(JSON ${variable} GET ${shared} ${key})
endforeach()
configure_file(${CMAKE_SOURCE_DIR}/cmake/shared_constants.h.in ${CMAKE_BINARY_DIR}/generated-include/generated/shared_constants.h @ONLY)
target_include_directories(zelo_base PUBLIC ${CMAKE_BINARY_DIR}/generated-include)

# Portable and without a display: the bridge and its services, the asset table, window
# operations and the reminder's way to the screen, the tray's menu and events, start at login,
# and the interfaces a platform backend implements.
zelo_layer(zelo_host host/bridge host/window host/tray host/autostart host/backend)
target_link_libraries(zelo_host PUBLIC zelo_base)

# The key-value store service and its file format.
zelo_layer(zelo_store store)
target_link_libraries(zelo_store PUBLIC zelo_base)
