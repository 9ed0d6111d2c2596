# What the GTK back end's program comes with: the bench's bare web views, the tests, the
# installation and the Debian package.

# The program's own parts read the per-user folders with GLib.
target_link_libraries(zelo_app PRIVATE PkgConfig::GLIB)

# For the bench only, never installed: bare web views to set the program's start against.
add_subdirectory(tests/bench)

# ---- tests -----------------------------------------------------------------------------------
include(CTest)
if(BUILD_TESTING)
  add_subdirectory(tests)
endif()

# ---- installation and the Debian package -----------------------------------------------------
# The program, its desktop entry, its software-centre metainfo and its icon in the hicolor theme.
# Start at login is the person's choice on the settings page, which writes an entry of its own.
include(GNUInstallDirs)
install(TARGETS zelo-vay RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# Only the libraries the program calls become its run-time dependencies.
target_link_options(zelo-vay PRIVATE LINKER:--as-needed)
install(FILES packaging/zelo-vay.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES packaging/org.zelovay.ZeloVay.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
set(HICOLOR ${CMAKE_INSTALL_DATADIR}/icons/hicolor)
foreach(icon IN ITEMS "32x32.png:32x32" "128x128.png:128x128" "128x128@2x.png:256x256" "icon.png:512x512")
  string(REPLACE ":" ";" icon ${icon})
  list(GET icon 0 rendered)
  list(GET icon 1 size)
  install(FILES ${ICONS_OUT}/${rendered} DESTINATION ${HICOLOR}/${size}/apps RENAME zelo-vay.png)
endforeach()
install(FILES icons/app-icon.svg DESTINATION ${HICOLOR}/scalable/apps RENAME zelo-vay.svg)

set(CPACK_PACKAGE_NAME zelo-vay)
set(CPACK_PACKAGE_VENDOR "Zelo Vay")
set(CPACK_PACKAGE_CONTACT "Zelo Vay developers <zelo-vay@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Reminder that asks at regular intervals whether you are still on task")
set(CPACK_PACKAGE_DESCRIPTION "A countdown runs in a hidden window; each time it runs out, the window \
comes to the front with your own question. Any key hides it again and the next cycle starts by itself. \
An icon in the notification area shows the window or quits the program.")
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
# The run-time libraries are worked out from the program itself with dpkg-shlibdeps.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_GENERATOR DEB)
include(CPack)
