# SPDX-License-Identifier: MIT
# Packages: `cpack -G DEB` in a build folder makes a Debian package of what `cmake --install`
# installs, stripped, with the libraries it links found by dpkg-shlibdeps (dpkg-dev, file). In a
# Windows build, `cpack` makes a zip of the program folder and an NSIS installer (nsis).
# What the package is called, who keeps it and what it says of itself are debian/control's.
include(${CMAKE_CURRENT_LIST_DIR}/DebianControl.cmake)
set(CPACK_PACKAGE_NAME ${PROJECT_NAME})
set(CPACK_PACKAGE_VENDOR "The project1 developers")
debian_control_field(Source Maintainer maintainer)
set(CPACK_PACKAGE_CONTACT "${maintainer}" CACHE STRING "The packages' maintainer, as name <address>")
debian_control_field(Package Description description)
string(FIND "${description}" "\n" summary_end)
string(SUBSTRING "${description}" 0 ${summary_end} CPACK_PACKAGE_DESCRIPTION_SUMMARY)
math(EXPR summary_end "${summary_end} + 1")
string(SUBSTRING "${description}" ${summary_end} -1 CPACK_PACKAGE_DESCRIPTION)
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_INSTALL_DIRECTORY ${PROJECT_NAME})
if(WIN32)
    set(CPACK_GENERATOR ZIP NSIS)
else()
    set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
endif()

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
debian_control_field(Source Section CPACK_DEBIAN_PACKAGE_SECTION)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Besides the libraries it links, which dpkg-shlibdeps finds: what Qt loads at run time, the X11
# platform plugin, the TIFF and Apple icon codecs, and the heading's Courier New twin.
debian_control_field(Package Depends CPACK_DEBIAN_PACKAGE_DEPENDS)
# Qt's own dialogs in the user's language, a Cyrillic text font, Wayland sessions.
debian_control_field(Package Recommends CPACK_DEBIAN_PACKAGE_RECOMMENDS)
# Every time the package records (its files', its members') is the build's, not cpack's clock.
configure_file(${CMAKE_CURRENT_LIST_DIR}/CPackSourceDate.cmake.in
               ${PROJECT_BINARY_DIR}/CPackSourceDate.cmake @ONLY)
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_BINARY_DIR}/CPackSourceDate.cmake)

# The installer: a Start-menu entry for the program, its uninstaller in the Start menu and in the
# system's list of programs, a 64-bit install folder, the program's icon.
set(CPACK_PACKAGE_EXECUTABLES project1 "project1 - ${PROJECT_DESCRIPTION}")
set(CPACK_NSIS_EXECUTABLES_DIRECTORY .)
set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
set(CPACK_NSIS_DISPLAY_NAME "project1 ${PROJECT_VERSION}")
set(CPACK_NSIS_PACKAGE_NAME "project1 ${PROJECT_VERSION}")
set(CPACK_NSIS_MUI_ICON ${PROJECT_SOURCE_DIR}/resources/MAINICON.ico)
set(CPACK_NSIS_MUI_UNIICON ${PROJECT_SOURCE_DIR}/resources/MAINICON.ico)
set(CPACK_NSIS_INSTALLED_ICON_NAME project1.exe)
set(CPACK_NSIS_URL_INFO_ABOUT ${PROJECT_HOMEPAGE_URL})
set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)
set(CPACK_NSIS_MUI_FINISHPAGE_RUN project1.exe)
# The installer keeps its folder under the vendor's key; the uninstaller removes that key and
# then the vendor's own, when no other program of the vendor has a key in it.
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY ${PROJECT_NAME})
set(CPACK_NSIS_EXTRA_UNINSTALL_COMMANDS
    "DeleteRegKey SHCTX 'Software\\\\${CPACK_PACKAGE_VENDOR}\\\\${CPACK_PACKAGE_INSTALL_REGISTRY_KEY}'
  DeleteRegKey /ifempty SHCTX 'Software\\\\${CPACK_PACKAGE_VENDOR}'")
# A 64-bit installer, as the program is: it installs under Program Files itself and registers
# its uninstaller in the 64-bit part of the registry.
set(CPACK_NSIS_DEFINES "Target amd64-unicode")

include(CPack)
