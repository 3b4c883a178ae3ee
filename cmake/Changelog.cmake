# SPDX-License-Identifier: MIT
# The version, the release day and the maintainer come from the newest entry of
# debian/changelog, the project's one changelog, so that the program, its manual page, its
# metainfo and both ways of packaging it name the same. Included before project(): sets
# project1_version (1.0), project1_release_date (2026-12-21, the day in UTC),
# project1_maintainer ("Name <address>") and project1_release_epoch (seconds since 1970, the
# time every date written into a build or a package is taken from).
set(project1_changelog ${CMAKE_CURRENT_LIST_DIR}/../debian/changelog)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${project1_changelog})
file(READ ${project1_changelog} changelog)
if(NOT changelog MATCHES "^project1 \\(([0-9]+(\\.[0-9]+)*)\\) ")
    message(FATAL_ERROR "debian/changelog does not begin with an entry of project1 (version)")
endif()
set(project1_version ${CMAKE_MATCH_1})
# The entry's trailer: " -- Name <address>  Mon, 21 Dec 2026 00:00:00 +0000".
string(FIND "${changelog}" "\n -- " trailer)
string(SUBSTRING "${changelog}" ${trailer} 200 trailer)
if(NOT trailer MATCHES "^\n -- ([^\n]*>)  [A-Z][a-z][a-z], ([0-9][0-9]?) ([A-Z][a-z][a-z]) ([0-9]+) ([^\n]*)\n")
    message(FATAL_ERROR "The newest entry of debian/changelog has no trailer line "
                        "\" -- Name <address>  Mon, 21 Dec 2026 00:00:00 +0000\"")
endif()
set(project1_maintainer ${CMAKE_MATCH_1})
set(day ${CMAKE_MATCH_2})
set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
list(FIND months ${CMAKE_MATCH_3} month)
set(year ${CMAKE_MATCH_4})
set(time ${CMAKE_MATCH_5})
if(month LESS 0 OR NOT time MATCHES "^([0-9][0-9]):([0-9][0-9]):([0-9][0-9]) ([+-])([0-9][0-9])([0-9][0-9])$")
    message(FATAL_ERROR "The newest entry of debian/changelog has no valid date: ${trailer}")
endif()
math(EXPR month "${month} + 1")
math(EXPR seconds "(${CMAKE_MATCH_1} * 60 + ${CMAKE_MATCH_2}) * 60 + ${CMAKE_MATCH_3}")
math(EXPR offset "(${CMAKE_MATCH_5} * 60 + ${CMAKE_MATCH_6}) * 60")
if(CMAKE_MATCH_4 STREQUAL "-")
    math(EXPR offset "-${offset}")
endif()
# Days since 1970-01-01 in the proleptic Gregorian calendar, counted from March so that the
# leap day ends a year.
if(month LESS_EQUAL 2)
    math(EXPR year "${year} - 1")
    math(EXPR month "${month} + 9")
else()
    math(EXPR month "${month} - 3")
endif()
math(EXPR day_of_year "(153 * ${month} + 2) / 5 + ${day} - 1")
math(EXPR days "${year} * 365 + ${year} / 4 - ${year} / 100 + ${year} / 400 + ${day_of_year} - 719468")
math(EXPR project1_release_epoch "${days} * 86400 + ${seconds} - ${offset}")

# The day in UTC, written by CMake's own clock, which reads SOURCE_DATE_EPOCH.
set(saved_epoch "$ENV{SOURCE_DATE_EPOCH}")
set(ENV{SOURCE_DATE_EPOCH} ${project1_release_epoch})
string(TIMESTAMP project1_release_date "%Y-%m-%d" UTC)
set(ENV{SOURCE_DATE_EPOCH} "${saved_epoch}")
if(saved_epoch STREQUAL "")
    unset(ENV{SOURCE_DATE_EPOCH})
endif()
