# SPDX-License-Identifier: MIT
# Two builds of the same source come out the same, wherever and whenever they are made: every
# time a build or a package records is SOURCE_DATE_EPOCH when the build is set up with it, and
# otherwise the release time of the changelog's newest entry, not the time a checkout's files
# were written or the package was made.
if(DEFINED ENV{SOURCE_DATE_EPOCH} AND NOT "$ENV{SOURCE_DATE_EPOCH}" STREQUAL "")
    set(PROJECT1_SOURCE_DATE_EPOCH $ENV{SOURCE_DATE_EPOCH})
else()
    set(PROJECT1_SOURCE_DATE_EPOCH ${project1_release_epoch})
endif()
if(NOT PROJECT1_SOURCE_DATE_EPOCH MATCHES "^[0-9]+$")
    message(FATAL_ERROR "SOURCE_DATE_EPOCH is not a number of seconds: ${PROJECT1_SOURCE_DATE_EPOCH}")
endif()

# rcc stores each resource file's modification time; it takes SOURCE_DATE_EPOCH instead, which
# every custom command (rcc's among them) is given.
set_property(GLOBAL PROPERTY RULE_LAUNCH_CUSTOM
             "\"${CMAKE_COMMAND}\" -E env SOURCE_DATE_EPOCH=${PROJECT1_SOURCE_DATE_EPOCH}")
