# SPDX-License-Identifier: MIT
# Hardening of the program as distributions build theirs, for GCC and Clang making ELF files:
# stack protector, stack clash protection, control-flow protection on x86, fortified C library
# functions where optimising, read-only relocations bound at start-up, position-independent
# executables.
#
# The flags go ahead of CMAKE_CXX_FLAGS and CMAKE_EXE_LINKER_FLAGS, which hold a packager's
# CXXFLAGS and LDFLAGS (dpkg-buildflags), so that any flag of theirs saying otherwise
# (-fno-stack-protector, -Wl,-z,lazy) comes later and wins; fortifying is left to them whenever
# their flags name _FORTIFY_SOURCE, as two definitions of it would clash. ENABLE_HARDENING=OFF
# leaves everything to them.
option(ENABLE_HARDENING "Build hardened (stack protector, fortified functions, immediate binding)"
       ON)

if(ENABLE_HARDENING AND CMAKE_CXX_COMPILER_ID MATCHES "^(GNU|Clang)$"
   AND CMAKE_EXECUTABLE_FORMAT STREQUAL "ELF")
    set(hardening_compile -fstack-protector-strong -fstack-clash-protection)
    if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64|i[3-6]86)$")
        list(APPEND hardening_compile -fcf-protection)
    endif()
    list(JOIN hardening_compile " " hardening_compile)
    set(CMAKE_CXX_FLAGS "${hardening_compile} ${CMAKE_CXX_FLAGS}")
    set(CMAKE_EXE_LINKER_FLAGS "-Wl,-z,relro,-z,now ${CMAKE_EXE_LINKER_FLAGS}")

    # The C library fortifies only optimised code, and warns at -O0. The sanitizers and the fuzz
    # build check every access themselves and take the unchecked functions for their own.
    set(project1_optimised "$<CONFIG:Release,RelWithDebInfo,MinSizeRel>")
    if(NOT ENABLE_SANITIZERS AND NOT BUILD_FUZZERS AND NOT CMAKE_CXX_FLAGS MATCHES "_FORTIFY_SOURCE")
        add_compile_options("$<${project1_optimised}:-D_FORTIFY_SOURCE=2>")
        set(project1_fortified ${project1_optimised})
    else()
        set(project1_fortified 0)
    endif()

    include(CheckPIESupported)
    check_pie_supported()
    set(CMAKE_POSITION_INDEPENDENT_CODE ON)
    set(project1_hardened ON)
endif()
