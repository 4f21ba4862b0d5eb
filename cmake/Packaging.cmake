# The program's folder as a relocatable .tar.gz and as a Debian package that
# installs it under /opt/tarvenix. The Debian package's dependencies are the
# shared libraries the program links, as dpkg-shlibdeps finds them.
set(CPACK_PACKAGE_NAME tarvenix)
set(CPACK_PACKAGE_VENDOR "Tarvenix")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Launcher of the Tarvenix helpdesk chat")
set(CPACK_PACKAGE_DESCRIPTION
  "Opens the Tarvenix helpdesk chat, or a service page, in a window of its own with an embedded browser, as an ERP starts it, and acts on the chat's commands: screenshot and file upload, remote assistance, closing and handing over to the default browser.")
set(CPACK_PACKAGE_CONTACT "Tarvenix <suporte@tarvenix.com.br>")
set(CPACK_GENERATOR "TGZ;DEB")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION net)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The remote assistance of the chat uses x11vnc in X11 sessions and wayvnc
# on wlroots compositors; the uploads read the desktop's proxy settings and
# evaluate a PAC file through libproxy's plugins. In a Wayland session the
# window is a native client through qt6-wayland, and the screenshot comes
# from the desktop's portal.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS
  "x11vnc, wayvnc, qt6-wayland, xdg-desktop-portal, xdg-desktop-portal-gtk | xdg-desktop-portal-backend, libproxy1-plugin-gsettings, libproxy1-plugin-kconfig, libproxy1-plugin-webkit")
# The engine's resource packs and locales come from Debian's package of them.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6webengine6-data")
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/DebianEngineFiles.cmake)
# Each generator's own place: the archive is relocatable, the Debian package
# lands in /opt/tarvenix.
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/PackagePlaces.cmake)
include(CPack)
