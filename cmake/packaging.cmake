# Installation and packages. Under the prefix:
#   lib/tarvik/tarvik_launcher    the launcher; lib/tarvik is its working folder
#   lib/tarvik/data/              tarvik.exe (the cipher program), tarvik.ico, hero.png
#   bin/tarvik                    link to lib/tarvik/data/tarvik.exe
#   bin/tarvik-launcher           starts the launcher in lib/tarvik
#   share/applications/           menu entries of both windows
#   share/icons/hicolor/          PNG icons made from art/tarvik.ico
# `make package` (the package target) builds tarvik_1.0_<arch>.deb and a .tar.gz of the
# same tree under usr/.
set(TARVIK_APP_DIR lib/tarvik)

add_subdirectory(packaging)

if(TARGET tarvik_launcher)
    # Both programs link only system libraries: no run path in the installed files.
    set_target_properties(tarvik_launcher PROPERTIES INSTALL_RPATH "")
    install(TARGETS tarvik_launcher RUNTIME DESTINATION ${TARVIK_APP_DIR})
    install(PROGRAMS packaging/tarvik-launcher.sh DESTINATION bin RENAME tarvik-launcher)
endif()

if(TARGET tarvik)
    # The launcher starts the cipher program by its Windows file name.
    install(PROGRAMS $<TARGET_FILE:tarvik> DESTINATION ${TARVIK_APP_DIR}/data RENAME tarvik.exe)
    # install(PROGRAMS) does not strip on its own, as install(TARGETS) does.
    install(CODE "
        if(CMAKE_INSTALL_DO_STRIP)
            execute_process(COMMAND \"${CMAKE_STRIP}\"
                \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${TARVIK_APP_DIR}/data/tarvik.exe\"
                COMMAND_ERROR_IS_FATAL ANY)
        endif()")
    set(tarvik_link ${CMAKE_BINARY_DIR}/packaging/bin/tarvik)
    file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/packaging/bin)
    file(CREATE_LINK ../${TARVIK_APP_DIR}/data/tarvik.exe ${tarvik_link} SYMBOLIC)
    install(FILES ${tarvik_link} DESTINATION bin)
endif()

install(FILES art/tarvik.ico art/hero.png DESTINATION ${TARVIK_APP_DIR}/data)
install(FILES README.md DESTINATION share/doc/tarvik)
install(DIRECTORY docs/ DESTINATION share/doc/tarvik/docs FILES_MATCHING PATTERN "*.png")

install(CODE "
    set(TARVIK_DESKTOP_SOURCE \"${PROJECT_SOURCE_DIR}/packaging\")
    set(TARVIK_DESKTOP_WORK \"${CMAKE_BINARY_DIR}/packaging/desktop\")")
install(SCRIPT packaging/install_desktop.cmake)

set(CPACK_PACKAGE_NAME tarvik)
set(CPACK_PACKAGE_VENDOR "Tarvik")
set(CPACK_PACKAGE_CONTACT "Tarvik <tarvik@example.org>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "text cipher tool with a simulated three-rotor cipher machine")
set(CPACK_PACKAGE_DESCRIPTION [[
Tarvik encrypts and decrypts text with a simulated three-rotor cipher machine:
a plugboard, three rotors chosen from five and a fixed reflector. The cipher
window also draws daily keys and saves and loads key files. The launcher is a
themed start screen that starts the cipher window. The user interface is in Polish.]])
set(CPACK_GENERATOR DEB TGZ)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_SOURCE_DIR}/packaging/cpack_generators.cmake)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Debian 12's packages of what the two programs link, at least as new as dpkg-shlibdeps
# asks (the package test checks that this list still covers the built programs; Qt at
# the version built against), and the platform plugins, which Qt loads at run time and
# no linker sees.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libc6 (>= 2.34), libgcc-s1 (>= 3.0), libstdc++6 (>= 5.2), libqt6core6 (>= 6.4.0), libqt6gui6 (>= 6.4.0), libqt6widgets6 (>= 6.4.0), qt6-qpa-plugins")
# The launcher's status line shows symbols that Debian's default font lacks.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-symbola")

include(CPack)
