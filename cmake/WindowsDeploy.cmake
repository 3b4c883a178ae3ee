# SPDX-License-Identifier: MIT
# The Windows program folder, as `cmake --install` makes it and CPack packs it: project1.exe with
# the Qt libraries, the plugins and Qt's translations beside it, and every library those import
# from Qt's or the compiler's folders. windeployqt does not run in a cross build, so the libraries
# are found here from what each file imports (cmake/windows/deploy-libraries.cmake).
set(qt_prefix ${QT6_INSTALL_PREFIX})

# The platform, the style and the codecs of the picture formats Qt does not build in.
set(qt_plugins
    platforms Qt6::QWindowsIntegrationPlugin
    styles Qt6::QWindowsVistaStylePlugin
    imageformats Qt6::QGifPlugin
    imageformats Qt6::QICOPlugin
    imageformats Qt6::QJpegPlugin
    imageformats Qt6::QTiffPlugin
    imageformats Qt6::QICNSPlugin)
while(qt_plugins)
    list(POP_FRONT qt_plugins folder plugin)
    if(NOT TARGET ${plugin})
        message(FATAL_ERROR "The Qt for Windows at ${qt_prefix} lacks the plugin ${plugin}")
    endif()
    install(FILES $<TARGET_FILE:${plugin}> DESTINATION ${folder})
endwhile()

# Qt reads its paths from qt.conf beside the program: plugins from the program's folder, its
# translations from translations/.
file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/qt.conf "[Paths]\nPrefix = .\nPlugins = .\nTranslations = translations\n")
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/qt.conf DESTINATION .)

# Qt's own dialogs in the user's language: the catalogues of Debian's qt6-translations-l10n,
# which serve every platform unchanged.
set(PROJECT1_QT_TRANSLATIONS /usr/share/qt6/translations
    CACHE PATH "Folder of Qt's qtbase_*.qm translation catalogues")
file(GLOB qt_catalogues ${PROJECT1_QT_TRANSLATIONS}/qtbase_*.qm)
if(NOT qt_catalogues)
    message(FATAL_ERROR "No qtbase_*.qm in ${PROJECT1_QT_TRANSLATIONS} (qt6-translations-l10n)")
endif()
install(FILES ${qt_catalogues} DESTINATION translations)

install(FILES LICENSE DESTINATION . RENAME LICENSE.txt)

# The folders where imported libraries are looked for: Qt's, then the compiler's own (libstdc++,
# libgcc, winpthread and the like). A library found in none of them is the system's.
execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-search-dirs OUTPUT_VARIABLE search_dirs
                COMMAND_ERROR_IS_FATAL ANY)
string(REGEX MATCH "libraries: =([^\n]*)" search_dirs "${search_dirs}")
string(REPLACE ":" ";" search_dirs "${CMAKE_MATCH_1}")
set(library_dirs ${qt_prefix}/${QT6_INSTALL_BINS})
foreach(dir IN LISTS search_dirs)
    if(IS_DIRECTORY ${dir})
        get_filename_component(dir ${dir} REALPATH)
        list(APPEND library_dirs ${dir})
    endif()
endforeach()
list(REMOVE_DUPLICATES library_dirs)
if(NOT CMAKE_OBJDUMP)
    message(FATAL_ERROR "No objdump for Windows files was found (binutils-mingw-w64-x86-64)")
endif()
# Runs last: after every file of the folder is in place.
install(CODE "
    set(deploy_objdump \"${CMAKE_OBJDUMP}\")
    set(deploy_strip \"${CMAKE_STRIP}\")
    set(deploy_library_dirs \"${library_dirs}\")
    include(\"${CMAKE_CURRENT_LIST_DIR}/windows/deploy-libraries.cmake\")")
