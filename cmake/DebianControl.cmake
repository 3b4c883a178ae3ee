# SPDX-License-Identifier: MIT
# Reads debian/control, so that the package CPack makes says what the archive's package says.
#   debian_control_field(<Source|Package> <field> <variable>)
# sets the variable to the field of the source's or the binary package's stanza: a list field
# (Depends, Recommends) without the substitutions dpkg fills in, as "a, b, c"; any other field
# with its continuation lines as lines of their own (" ." an empty one).
set(debian_control ${PROJECT_SOURCE_DIR}/debian/control)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${debian_control})
file(READ ${debian_control} debian_control_text)
string(FIND "${debian_control_text}" "\nPackage: " debian_package_at)
if(debian_package_at LESS 0)
    message(FATAL_ERROR "debian/control has no binary package")
endif()
string(SUBSTRING "${debian_control_text}" 0 ${debian_package_at} debian_stanza_Source)
string(SUBSTRING "${debian_control_text}" ${debian_package_at} -1 debian_stanza_Package)

function(debian_control_field stanza field result)
    if(NOT "\n${debian_stanza_${stanza}}" MATCHES "\n${field}:[ ]*([^\n]*(\n [^\n]*)*)")
        message(FATAL_ERROR "debian/control: the ${stanza} stanza has no ${field} field")
    endif()
    set(value "${CMAKE_MATCH_1}")
    if(field MATCHES "^(Depends|Recommends)$")
        string(REGEX REPLACE "[ \n]*,[ \n]*" ";" items "${value}")
        list(FILTER items EXCLUDE REGEX "^(\\$\\{.*\\})?$")
        list(JOIN items ", " value)
    else()
        string(REPLACE "\n .\n" "\n\n" value "${value}")
        string(REPLACE "\n " "\n" value "${value}")
    endif()
    set(${result} "${value}" PARENT_SCOPE)
endfunction()
