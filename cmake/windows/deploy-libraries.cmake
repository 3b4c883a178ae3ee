# SPDX-License-Identifier: MIT
# Run by `cmake --install` (and CPack) for Windows: copies into the program folder every library
# that a program or library of the folder imports and that one of deploy_library_dirs holds, then
# the libraries those import, until nothing new is named. What no folder holds is left to Windows
# (kernel32.dll, user32.dll, ...). Stripped, as the program is, when the install strips.
cmake_policy(VERSION 3.25)
set(root "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
file(GLOB_RECURSE pending "${root}/*.exe" "${root}/*.dll")
set(seen)
while(pending)
    list(POP_FRONT pending file)
    execute_process(COMMAND ${deploy_objdump} -p ${file} OUTPUT_VARIABLE headers
                    COMMAND_ERROR_IS_FATAL ANY)
    string(REGEX MATCHALL "DLL Name: [^\r\n]+" imports "${headers}")
    foreach(import IN LISTS imports)
        string(REGEX REPLACE "^DLL Name: *" "" name "${import}")
        string(STRIP "${name}" name)
        string(TOLOWER "${name}" key)
        if(key IN_LIST seen)
            continue()
        endif()
        list(APPEND seen ${key})
        foreach(dir IN LISTS deploy_library_dirs)
            if(EXISTS "${dir}/${name}")
                file(INSTALL "${dir}/${name}" DESTINATION "${root}")
                if(CMAKE_INSTALL_DO_STRIP)
                    execute_process(COMMAND ${deploy_strip} --strip-unneeded "${root}/${name}"
                                    COMMAND_ERROR_IS_FATAL ANY)
                endif()
                list(APPEND pending "${root}/${name}")
                break()
            endif()
        endforeach()
    endforeach()
endwhile()

# The plugins are copied as Qt built them.
if(CMAKE_INSTALL_DO_STRIP)
    file(GLOB plugins "${root}/*/*.dll")
    foreach(plugin IN LISTS plugins)
        execute_process(COMMAND ${deploy_strip} --strip-unneeded "${plugin}" COMMAND_ERROR_IS_FATAL ANY)
    endforeach()
endif()
