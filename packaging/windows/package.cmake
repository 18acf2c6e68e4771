# Installs the build BUILD_DIR, stripped, into the folder DIST and makes DIST.zip and
# <product>-VERSION-setup.exe of it, and SHA256SUMS of the two (cmake -D BUILD_DIR=...
# -D DIST=... -D MAKENSIS=... -D NSI=... -D ZIP=...
# -D PRODUCT_NAME=... -D VERSION=... -D VERSION_NUMBERS=... -D PUBLISHER=...
# -D COPYRIGHT=... -D LAUNCHER_NAME=... -D CIPHER_NAME=... -D TARVIK_SOURCE_DIR=...
# -D TARVIK_RELEASE_DATE=... -P package.cmake, run in the folder that holds DIST). The
# installer's file lists are written here from the folder itself, so that the
# uninstaller removes exactly what was installed; its names and version details come
# in a file of defines too, UTF-8 like the script, not through makensis' command line.
set(defines PRODUCT_NAME VERSION VERSION_NUMBERS PUBLISHER COPYRIGHT LAUNCHER_NAME CIPHER_NAME)
foreach(var BUILD_DIR DIST MAKENSIS NSI ZIP TARVIK_SOURCE_DIR TARVIK_RELEASE_DATE ${defines})
    if(NOT DEFINED ${var})
        message(FATAL_ERROR "package.cmake needs -D ${var}=...")
    endif()
endforeach()
get_filename_component(dist "${DIST}" ABSOLUTE)
get_filename_component(dist_name "${dist}" NAME)

# The same sources give the same folder, zip and installer, whatever the umask and
# the time of the build. strip writes SOURCE_DATE_EPOCH, where it is set, as the
# time stamp of each program's and library's PE header, else the time of the day.
# Then the folder's modes and times (the installer stores each file's time too).
include(${TARVIK_SOURCE_DIR}/cmake/source_date_epoch.cmake)
execute_process(COMMAND ${CMAKE_COMMAND} --install "${BUILD_DIR}" --prefix "${dist}" --strip
    COMMAND_ERROR_IS_FATAL ANY)
tarvik_normalize_tree("${dist}")
# Info-ZIP's zip with -X stores of each entry only its name, its modes and its time,
# in the order given, here sorted; with UTC the time is the same on every machine.
# (CMake's own zip writer stores each file's access and status change times as well.)
file(GLOB_RECURSE entries LIST_DIRECTORIES true RELATIVE "${dist}/.." "${dist}/*")
list(APPEND entries "${dist_name}")
list(SORT entries)
list(JOIN entries "\n" entry_lines)
file(WRITE "${dist}.zip-entries" "${entry_lines}\n")
file(REMOVE "${dist_name}.zip")
execute_process(COMMAND ${CMAKE_COMMAND} -E env TZ=UTC "${ZIP}" -q -X "${dist_name}.zip" -@
    INPUT_FILE "${dist}.zip-entries"
    COMMAND_ERROR_IS_FATAL ANY)

file(GLOB_RECURSE files RELATIVE "${dist}" "${dist}/*")
list(SORT files)
set(install_lines)
set(uninstall_lines)
set(dirs)
set(current_dir "-")
set(total_size 0)
foreach(file IN LISTS files)
    file(SIZE "${dist}/${file}" size)
    math(EXPR total_size "${total_size} + ${size}")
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

set(SETUP_NAME "${PRODUCT_NAME}-${VERSION}-setup")
# The size that Windows' list of programs shows, in KiB.
math(EXPR ESTIMATED_SIZE_KIB "(${total_size} + 1023) / 1024")
set(define_lines)
foreach(var ${defines} ESTIMATED_SIZE_KIB SETUP_NAME)
    string(APPEND define_lines "!define ${var} \"${${var}}\"\n")
endforeach()
file(WRITE "${dist}.defines.nsh" "${define_lines}")

execute_process(COMMAND "${MAKENSIS}" -V2 -INPUTCHARSET UTF8
        "-DDEFINES=${dist}.defines.nsh"
        "-DINSTALL_FILES=${dist}.install.nsh"
        "-DUNINSTALL_FILES=${dist}.uninstall.nsh"
        "-DOUT_FILE=${CMAKE_CURRENT_BINARY_DIR}/${SETUP_NAME}.exe"
        "-DICON=${dist}/data/tarvik.ico"
        "${NSI}"
    COMMAND_ERROR_IS_FATAL ANY)
# The checksums of the two release files, in the form that `sha256sum -c` reads.
set(sums)
foreach(release_file "${dist_name}.zip" "${SETUP_NAME}.exe")
    file(SHA256 "${CMAKE_CURRENT_BINARY_DIR}/${release_file}" hash)
    string(APPEND sums "${hash}  ${release_file}\n")
endforeach()
file(WRITE "${CMAKE_CURRENT_BINARY_DIR}/SHA256SUMS" "${sums}")
message(STATUS "Made ${dist_name}.zip, ${SETUP_NAME}.exe and SHA256SUMS")
