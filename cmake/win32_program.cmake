# What the Windows program, zelo-vay.exe, comes with: its resources, the WebView2 loader beside
# it, the installer and the tests under Wine. The test build, zelo-vay-stand-in.exe, has a plain
# stand-in in the web view's place.

# The programs' resources hold the rendered icons. The WebView2 loader is loaded from the
# program's own folder, so it is copied beside it. The program is signed once linked when the
# build is given a certificate (packaging/windows/sign: ZELO_SIGNING_CERT and
# ZELO_SIGNING_PASSWORD in the build's environment).
set(ZELO_SIGN ${CMAKE_SOURCE_DIR}/packaging/windows/sign)
set_source_files_properties(${ZELO_PROGRAM_RESOURCES} PROPERTIES OBJECT_DEPENDS ${CMAKE_BINARY_DIR}/icons.stamp)
foreach(program IN ITEMS zelo-vay ${ZELO_TEST_PROGRAM})
  target_include_directories(${program} PRIVATE $<$<COMPILE_LANGUAGE:RC>:${ICONS_OUT}>)
endforeach()
target_link_options(zelo-vay PRIVATE $<$<CONFIG:Release>:-s>)  # shipped without symbols
add_custom_command(TARGET zelo-vay POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${WEBVIEW2_LOADER_DLL} $<TARGET_FILE_DIR:zelo-vay>
  COMMAND ${ZELO_SIGN} $<TARGET_FILE:zelo-vay>
  VERBATIM)

# The per-user installer, zelo-vay-setup.exe (packaging/windows/zelo-vay.nsi), built with NSIS
# (Debian's nsis) in every build, so that its tests always have it. make-installer PROGRAM OUTFILE
# is the build's makensis call, which the signing test makes again with a signed copy.
find_program(MAKENSIS makensis REQUIRED)
set(ZELO_INSTALLER ${CMAKE_BINARY_DIR}/zelo-vay-setup.exe)
set(ZELO_INSTALLER_SCRIPT ${CMAKE_SOURCE_DIR}/packaging/windows/zelo-vay.nsi)
set(MAKE_INSTALLER ${CMAKE_BINARY_DIR}/make-installer)
file(CONFIGURE OUTPUT ${MAKE_INSTALLER} @ONLY CONTENT [[#!/bin/sh
exec '@MAKENSIS@' -V2 -DVERSION=@PROJECT_VERSION@ "-DPROGRAM=$1" '-DLOADER=@WEBVIEW2_LOADER_DLL@' \
  '-DICON=@ICONS_OUT@/icon.ico' '-DSIGN=@ZELO_SIGN@' "-DOUTFILE=$2" '@ZELO_INSTALLER_SCRIPT@'
]])
file(CHMOD ${MAKE_INSTALLER} PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
  WORLD_READ WORLD_EXECUTE)
add_custom_command(
  OUTPUT ${ZELO_INSTALLER}
  COMMAND ${MAKE_INSTALLER} $<TARGET_FILE:zelo-vay> ${ZELO_INSTALLER}
  DEPENDS zelo-vay ${ZELO_INSTALLER_SCRIPT} ${ZELO_SIGN} ${CMAKE_BINARY_DIR}/icons.stamp
  COMMENT "Making the installer"
  VERBATIM)
add_custom_target(installer ALL DEPENDS ${ZELO_INSTALLER})

# ---- tests under Wine -------------------------------------------------------------------------
if(BUILD_TESTING)
  # The backend's pieces through the real Win32 calls; second_copy.exe is the later copy that the
  # single-instance tests start beside them.
  zelo_portable_tests(win32_tests host zelo_win32 host/win32/*.cpp host/win32/webview/*.cpp)
  # The main window's and the tray icon's tests, and those of the desktop's services that
  # top-level windows hear of, need a display, as Wine makes no top-level window without one: each
  # runs on an Xvfb display of its own.
  find_program(XVFB_RUN xvfb-run REQUIRED)
  block()
    set(CMAKE_CROSSCOMPILING_EMULATOR ${XVFB_RUN} -a ${CMAKE_COMMAND} -E env --unset=WAYLAND_DISPLAY
      WINEPREFIX=${WINE_PREFIX} WINEDEBUG=-all "WINEDLLOVERRIDES=mscoree,mshtml=" ${WINE_TEST_LAUNCHER})
    set(WINE_TEST_PROPERTIES ${WINE_DISPLAY_TEST_PROPERTIES})
    zelo_portable_tests(win32_window_tests host zelo_win32 host/win32/window/*.cpp host/win32/desktop/*.cpp
      host/win32/tray/*.cpp)
    target_link_libraries(win32_window_tests PRIVATE zelo_app)  # the shipped window options
  endblock()
  # The compiled-in table, decoded as the program decodes it, and start at login in the registry.
  zelo_portable_tests(app_tests app zelo_app src/embedded_assets_test.cpp host/win32/app/*.cpp)
  add_dependencies(app_tests zelo-vay)
  add_executable(second_copy tests/host/win32/helpers/second_copy.cpp)
  target_link_libraries(second_copy PRIVATE zelo_win32 zelo_test_helpers)
  add_dependencies(win32_tests second_copy)
  # What the program tests run to make the test build's countdown run out or its shell busy.
  add_executable(tell_stand_in_page tests/host/win32/helpers/tell_stand_in_page.cpp)
  target_link_libraries(tell_stand_in_page PRIVATE zelo_win32)
  # What the installer tests run to hold a file in the web engine's folder, as its processes do.
  add_executable(hold_file tests/host/win32/helpers/hold_file.cpp)
  # What the program tests run to see the message box of an error the program cannot go on after.
  add_executable(fatal_box_helper WIN32 tests/host/win32/helpers/fatal_box_helper.cpp)
  target_link_libraries(fatal_box_helper PRIVATE zelo_win32)
  add_executable(read_message_box tests/host/win32/helpers/read_message_box.cpp)
  target_link_libraries(read_message_box PRIVATE zelo_win32)
  target_link_options(read_message_box PRIVATE -municode)

  # The program under Wine on Xvfb with openbox and a tray host (tests/windows/): the real one,
  # where no WebView2 Runtime is installed, and the test build's window and tray icon.
  add_test(NAME windows_program
    COMMAND /usr/bin/python3 -m pytest -q -p no:cacheprovider ${CMAKE_SOURCE_DIR}/tests/windows
      --ignore=${CMAKE_SOURCE_DIR}/tests/windows/test_installer.py)
  # The installer, zelo-vay-setup.exe, and its uninstaller, run silently in the same prefix.
  add_test(NAME windows_installer
    COMMAND /usr/bin/python3 -m pytest -q -p no:cacheprovider ${CMAKE_SOURCE_DIR}/tests/windows/test_installer.py)
  set_tests_properties(windows_program windows_installer PROPERTIES TIMEOUT 600
    ENVIRONMENT "ZELO_WINDOWS_BUILD_DIR=${CMAKE_BINARY_DIR};WINEPREFIX=${WINE_PREFIX}")
  set_tests_properties(windows_program windows_installer PROPERTIES ${WINE_DISPLAY_TEST_PROPERTIES})
endif()
