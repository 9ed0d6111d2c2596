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

# A library of the sources in `folders`, whose headers only it and its dependants can include.
function(zelo_layer target)
  set(sources)
  foreach(folder IN LISTS ARGN)
    file(GLOB folder_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/*.cpp)
    list(APPEND sources ${folder_sources})
  endforeach()
  # A file named *_windows.cpp or *_posix.cpp is one system's form of a step.
  if(WIN32)
    list(FILTER sources EXCLUDE REGEX "_posix\\.cpp$")
  else()
    list(FILTER sources EXCLUDE REGEX "_windows\\.cpp$")
  endif()
  add_library(${target} STATIC ${sources})
  zelo_include_root(${target} ${ARGN})
endfunction()

# Portable and without GLib: JSON, arguments and answers, the task runner, fatal ends.
zelo_layer(zelo_base host/base)
target_link_libraries(zelo_base PUBLIC nlohmann_json::nlohmann_json Threads::Threads)

# Portable and without a display: the bridge and its services, the asset table, window
# operations and the reminder's way to the screen, the tray's menu and events, start at login,
# and the interfaces a platform backend implements.
zelo_layer(zelo_host host/bridge host/window host/tray host/autostart host/backend)
target_link_libraries(zelo_host PUBLIC zelo_base)

# The key-value store service and its file format.
zelo_layer(zelo_store store)
target_link_libraries(zelo_store PUBLIC zelo_base)
