# SPDX-License-Identifier: MIT
# Packages: `cpack -G DEB` in a build folder makes a Debian package of what `cmake --install`
# installs, stripped, with the libraries it links found by dpkg-shlibdeps (dpkg-dev, file). In a
# Windows build, `cpack` makes a zip of the program folder and an NSIS installer (nsis).
set(CPACK_PACKAGE_NAME ${PROJECT_NAME})
set(CPACK_PACKAGE_VENDOR "The project1 developers")
set(CPACK_PACKAGE_CONTACT "The project1 developers <project1@tulimov.github.io>"
    CACHE STRING "The packages' maintainer, as name <address>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Laboratory exercise on the standard dialogs")
# Lines as the package's control file wraps them.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
    "One window with ten command buttons, a text area and a picture area. Each"
    "button runs one standard dialog: text files are opened and saved, the text's"
    "background colour and font are chosen, a date or a calculated number is added"
    "to the text, and a picture is opened and saved in the format its file name"
    "names.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_INSTALL_DIRECTORY ${PROJECT_NAME})
if(WIN32)
    set(CPACK_GENERATOR ZIP NSIS)
else()
    set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
endif()

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt loads these at run time, so no library dependency names them: the TIFF and Apple icon
# codecs, and the heading's Courier New twin. (The X11 platform plugin comes with Qt's Gui.)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-image-formats-plugins, fonts-liberation2")
# Qt's own dialogs in the user's language, a Cyrillic text font, Wayland sessions.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n, fonts-dejavu-core, qt6-wayland")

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
# A 64-bit installer, as the program is: it installs under Program Files itself and registers
# its uninstaller in the 64-bit part of the registry.
set(CPACK_NSIS_DEFINES "Target amd64-unicode")

include(CPack)
