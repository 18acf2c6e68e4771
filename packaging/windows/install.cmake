# Windows: the programs' resources and the deployable folder, included from the top
# CMakeLists.txt as packaging/linux/package.cmake is on Linux; package.cmake beside it
# is the script of the windows_package target. Under the install prefix:
#   tarvik_launcher.exe        the launcher; its folder is its working folder
#   data/tarvik.exe            the cipher program, with data/tarvik.ico, data/hero.png and data/hero@2x.png
# In the cross build from Debian (mingw-w64), also beside each of the two programs its
# own copy of the Qt and compiler runtime libraries, qt.conf, plugins/ (platform,
# style, ICO reader) and translations/ (Qt's Polish texts), so that either one starts
# on its own; and the windows_package target, which makes Tarvik-<version>-windows-x64
# (folder and .zip), the installer Tarvik-<version>-setup.exe and SHA256SUMS in the
# build folder.

function(tarvik_windows_resource target description)
    set(TARVIK_RC_ICON ${PROJECT_SOURCE_DIR}/art/tarvik.ico)
    set(TARVIK_RC_NAME ${target})
    set(TARVIK_RC_DESCRIPTION ${description})
    list(JOIN TARVIK_VERSION_NUMBERS "," TARVIK_RC_VERSION_COMMAS)
    configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/program.rc.in
        ${CMAKE_BINARY_DIR}/packaging/windows/${target}.rc @ONLY)
    target_sources(${target} PRIVATE ${CMAKE_BINARY_DIR}/packaging/windows/${target}.rc)
endfunction()

# Also the names of the programs' Start-menu entries.
set(TARVIK_LAUNCHER_DESCRIPTION "Tarvik Launcher")
set(TARVIK_CIPHER_DESCRIPTION "Tarvik – koder/dekoder")
tarvik_windows_resource(tarvik_launcher "${TARVIK_LAUNCHER_DESCRIPTION}")
tarvik_windows_resource(tarvik "${TARVIK_CIPHER_DESCRIPTION}")

install(TARGETS tarvik_launcher RUNTIME DESTINATION .)
install(TARGETS tarvik RUNTIME DESTINATION data)
install(FILES art/tarvik.ico art/hero.png art/hero@2x.png DESTINATION data)

# On Windows itself windeployqt puts Qt beside the programs.
if(NOT (CMAKE_CROSSCOMPILING AND MINGW))
    return()
endif()

set(TARVIK_WINDOWS_DIST ${TARVIK_PRODUCT_NAME}-${PROJECT_VERSION}-windows-x64)

# The compiler's runtime libraries, which the Qt libraries need as well; libssp
# holds the stack protector's checks of the programs and of Qt.
set(TARVIK_MINGW_RUNTIME)
foreach(dll libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll libssp-0.dll)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll}
        OUTPUT_VARIABLE dll_path OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    if(NOT IS_ABSOLUTE "${dll_path}" OR NOT EXISTS "${dll_path}")
        message(FATAL_ERROR "The compiler does not know where ${dll} is")
    endif()
    get_filename_component(dll_path "${dll_path}" REALPATH)
    list(APPEND TARVIK_MINGW_RUNTIME ${dll_path})
endforeach()

# Qt's own Polish texts come from the build machine's translations (qt6-translations-l10n).
find_file(TARVIK_QTBASE_PL qtbase_pl.qm PATHS /usr/share/qt6/translations
    NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH REQUIRED)

foreach(program_dir . data)
    install(FILES
        $<TARGET_FILE:Qt6::Core> $<TARGET_FILE:Qt6::Gui> $<TARGET_FILE:Qt6::Widgets>
        ${TARVIK_MINGW_RUNTIME}
        packaging/windows/qt.conf
        DESTINATION ${program_dir})
    install(FILES $<TARGET_FILE:Qt6::QWindowsIntegrationPlugin> DESTINATION ${program_dir}/plugins/platforms)
    install(FILES $<TARGET_FILE:Qt6::QWindowsVistaStylePlugin> DESTINATION ${program_dir}/plugins/styles)
    install(FILES $<TARGET_FILE:Qt6::QICOPlugin> DESTINATION ${program_dir}/plugins/imageformats)
    install(FILES ${TARVIK_QTBASE_PL} DESTINATION ${program_dir}/translations)
endforeach()
# The licences of what the folder brings besides Tarvik, in licenses/: Qt is used
# under the LGPL version 3, which builds on the GPL version 3; Debian's copyright
# files of the Qt libraries (the libraries that Qt bundles included), of Qt's Polish
# texts (GPL 3 with the Qt exception), of libwinpthread (mingw-w64) and of the
# compiler's C++ and GCC runtime (GPL 3 with the GCC Runtime Library Exception).
install(FILES /usr/share/common-licenses/LGPL-3 /usr/share/common-licenses/GPL-3
    DESTINATION licenses)
install(FILES /usr/share/doc/libqt6core6/copyright DESTINATION licenses RENAME Qt-copyright.txt)
install(FILES /usr/share/doc/qt6-translations-l10n/copyright DESTINATION licenses RENAME Qt-translations-copyright.txt)
install(FILES /usr/share/doc/mingw-w64-x86-64-dev/copyright DESTINATION licenses RENAME mingw-w64-copyright.txt)
install(FILES /usr/share/doc/gcc-mingw-w64-x86-64-posix-runtime/copyright
    DESTINATION licenses RENAME gcc-mingw-w64-copyright.txt)

# install(FILES) does not strip: with --strip the libraries lose their symbol tables
# too (the compiler's C++ runtime most of its size).
install(CODE "
    if(CMAKE_INSTALL_DO_STRIP)
        file(GLOB_RECURSE dlls \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/*.dll\")
        foreach(dll IN LISTS dlls)
            execute_process(COMMAND \"${CMAKE_STRIP}\" \"\${dll}\" COMMAND_ERROR_IS_FATAL ANY)
        endforeach()
    endif()")

find_program(TARVIK_MAKENSIS makensis REQUIRED)
find_program(TARVIK_ZIP zip REQUIRED)
list(JOIN TARVIK_VERSION_NUMBERS "." version_dots)
add_custom_target(windows_package
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${TARVIK_WINDOWS_DIST}
    COMMAND ${CMAKE_COMMAND}
        -D BUILD_DIR=${CMAKE_BINARY_DIR}
        -D DIST=${TARVIK_WINDOWS_DIST}
        -D PRODUCT_NAME=${TARVIK_PRODUCT_NAME}
        -D VERSION=${PROJECT_VERSION}
        -D VERSION_NUMBERS=${version_dots}
        -D PUBLISHER=${TARVIK_PUBLISHER}
        "-DCOPYRIGHT=${TARVIK_COPYRIGHT}"
        "-DLAUNCHER_NAME=${TARVIK_LAUNCHER_DESCRIPTION}"
        "-DCIPHER_NAME=${TARVIK_CIPHER_DESCRIPTION}"
        -D MAKENSIS=${TARVIK_MAKENSIS}
        -D ZIP=${TARVIK_ZIP}
        -D TARVIK_SOURCE_DIR=${PROJECT_SOURCE_DIR}
        -D TARVIK_RELEASE_DATE=${TARVIK_RELEASE_DATE}
        -D NSI=${PROJECT_SOURCE_DIR}/packaging/windows/installer.nsi
        -P ${PROJECT_SOURCE_DIR}/packaging/windows/package.cmake
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
    DEPENDS tarvik tarvik_launcher
    COMMENT "Making ${TARVIK_WINDOWS_DIST}.zip, ${TARVIK_PRODUCT_NAME}-${PROJECT_VERSION}-setup.exe and SHA256SUMS"
    VERBATIM)
