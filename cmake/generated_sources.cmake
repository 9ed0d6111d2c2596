# The sources the build makes: the pages (built with npm), the application picture and the asset
# table. ZELO_RENDER_ICONS and ZELO_EMBED_ASSETS name the build-time tools (targets, or programs
# built for this machine when cross-building); ZELO_EMBED_FLAGS picks the table's compression.
set(WEB_DIR ${CMAKE_SOURCE_DIR}/web)
set(WEB_OUT ${CMAKE_BINARY_DIR}/web)
set(ICONS_OUT ${CMAKE_BINARY_DIR}/icons)
set(GENERATED ${CMAKE_BINARY_DIR}/generated)
file(GLOB_RECURSE WEB_SOURCES CONFIGURE_DEPENDS
  ${WEB_DIR}/lib/* ${WEB_DIR}/routes/* ${WEB_DIR}/static/*
  ${WEB_DIR}/*.js ${WEB_DIR}/app.html ${WEB_DIR}/package-lock.json)
list(FILTER WEB_SOURCES EXCLUDE REGEX "/(node_modules|build|\\.svelte-kit|tests)/")

# The pages name the font families of the platform they are built for.
if(WIN32)
  set(WEB_PLATFORM windows)
else()
  set(WEB_PLATFORM linux)
endif()

find_program(NPM npm REQUIRED)
add_custom_command(
  OUTPUT ${CMAKE_BINARY_DIR}/web.stamp
  COMMAND ${CMAKE_COMMAND} -E env ZELO_WEB_OUT=${WEB_OUT} ZELO_WEB_PLATFORM=${WEB_PLATFORM} ${NPM} run --silent build > ${CMAKE_BINARY_DIR}/web-build.log
  COMMAND ${CMAKE_COMMAND} -E touch ${CMAKE_BINARY_DIR}/web.stamp
  WORKING_DIRECTORY ${WEB_DIR}
  DEPENDS ${WEB_SOURCES}
  COMMENT "Building the pages"
  VERBATIM)

# The application picture: packaging icons, the page icon and picture, and raw RGBA pixels.
add_custom_command(
  OUTPUT ${GENERATED}/app_icons.cpp ${CMAKE_BINARY_DIR}/icons.stamp
  COMMAND ${ZELO_RENDER_ICONS} ${CMAKE_SOURCE_DIR}/icons/app-icon.svg ${ICONS_OUT} ${WEB_OUT} ${GENERATED}/app_icons.cpp
  COMMAND ${CMAKE_COMMAND} -E touch ${CMAKE_BINARY_DIR}/icons.stamp
  DEPENDS ${ZELO_RENDER_ICONS} ${CMAKE_SOURCE_DIR}/icons/app-icon.svg ${CMAKE_BINARY_DIR}/web.stamp
  COMMENT "Rendering the application picture"
  VERBATIM)

add_custom_command(
  OUTPUT ${GENERATED}/asset_table.cpp
  COMMAND ${ZELO_EMBED_ASSETS} ${ZELO_EMBED_FLAGS} ${WEB_OUT} ${GENERATED}/asset_table.cpp
  DEPENDS ${ZELO_EMBED_ASSETS} ${CMAKE_BINARY_DIR}/web.stamp ${CMAKE_BINARY_DIR}/icons.stamp
  COMMENT "Compressing the pages into the asset table"
  VERBATIM)
