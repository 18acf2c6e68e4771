# Makes DIST.zip and Tarvik-VERSION-setup.exe from the installed folder DIST
# (cmake -D DIST=... -D VERSION=... -D MAKENSIS=... -D NSI=... -P package.cmake, run
# in the folder that holds DIST). The installer's file lists are written here from
# the folder itself, so that the uninstaller removes exactly what was installed.
foreach(var DIST VERSION MAKENSIS NSI)
    if(NOT DEFINED ${var})
        message(FATAL_ERROR "package.cmake needs -D ${var}=...")
    endif()
endforeach()
get_filename_component(dist "${DIST}" ABSOLUTE)
get_filename_component(dist_name "${dist}" NAME)

file(REMOVE "${dist_name}.zip")
execute_process(COMMAND ${CMAKE_COMMAND} -E tar cf "${dist_name}.zip" --format=zip "${dist_name}"
    COMMAND_ERROR_IS_FATAL ANY)

file(GLOB_RECURSE files RELATIVE "${dist}" "${dist}/*")
list(SORT files)
set(install_lines)
set(uninstall_lines)
set(dirs)
set(current_dir "-")
foreach(file IN LISTS files)
    get_filename_component(dir "${file}" DIRECTORY)
    string(REPLACE "/" "\\" win_dir "${dir}")
    string(REPLACE "/" "\\" win_file "${file}")
    if(NOT dir STREQUAL current_dir)
        set(current_dir "${dir}")
        if(dir STREQUAL "")
            string(APPEND install_lines "SetOutPath \"$INSTDIR\"\n")
        else()
            string(APPEND install_lines "SetOutPath \"$INSTDIR\\${win_dir}\"\n")
        endif()
        # Every folder on the way, so that the uninstaller can remove the empty ones.
        while(NOT dir STREQUAL "")
            list(APPEND dirs "${dir}")
            get_filename_component(dir "${dir}" DIRECTORY)
        endwhile()
    endif()
    string(APPEND install_lines "File \"${dist}/${file}\"\n")
    string(APPEND uninstall_lines "Delete \"$INSTDIR\\${win_file}\"\n")
endforeach()
list(REMOVE_DUPLICATES dirs)
# Deepest first: a folder is removed only once it is empty.
list(SORT dirs)
list(REVERSE dirs)
foreach(dir IN LISTS dirs)
    string(REPLACE "/" "\\" win_dir "${dir}")
    string(APPEND uninstall_lines "RMDir \"$INSTDIR\\${win_dir}\"\n")
endforeach()
file(WRITE "${dist}.install.nsh" "${install_lines}")
file(WRITE "${dist}.uninstall.nsh" "${uninstall_lines}")

execute_process(COMMAND "${MAKENSIS}" -V2 -INPUTCHARSET UTF8
        "-DVERSION=${VERSION}"
        "-DINSTALL_FILES=${dist}.install.nsh"
        "-DUNINSTALL_FILES=${dist}.uninstall.nsh"
        "-DOUT_FILE=${CMAKE_CURRENT_BINARY_DIR}/Tarvik-${VERSION}-setup.exe"
        "-DICON=${dist}/data/tarvik.ico"
        "${NSI}"
    COMMAND_ERROR_IS_FATAL ANY)
message(STATUS "Made ${dist_name}.zip and Tarvik-${VERSION}-setup.exe")
