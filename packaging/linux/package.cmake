# Installation and packages on Linux. Under the prefix, with the folders of
# GNUInstallDirs (bin, share and share/doc/tarvik by default):
#   lib/tarvik/tarvik_launcher    the launcher, which reads data/ beside itself
#   lib/tarvik/data/              tarvik.exe (the cipher program), tarvik.ico, hero.png, hero@2x.png
#   bin/tarvik                    link to lib/tarvik/data/tarvik.exe
#   bin/tarvik-launcher           starts the launcher in lib/tarvik
#   share/applications/           menu entries of both windows
#   share/icons/hicolor/          PNG icons made from art/tarvik.ico
#   share/metainfo/               the AppStream data of the launcher's entry
#   share/doc/tarvik/             README.md and the pictures of its Linux sections, the
#                                 copyright file and changelog.gz
#   share/man/man1, share/man/pl/man1   manual pages of both commands
# `make package` (the package target) builds tarvik_1.0_<arch>.deb and a .tar.gz of the
# same tree under usr/, and SHA256SUMS of the two. The templates and the icon maker are in this folder; what is
# made of them goes to packaging/linux in the build tree.
include(GNUInstallDirs)
set(TARVIK_LINUX_PACKAGING ${CMAKE_CURRENT_LIST_DIR})
set(TARVIK_LINUX_PACKAGING_WORK ${CMAKE_BINARY_DIR}/packaging/linux)

# The launcher, its folder and the cipher program in it are private to the
# package: no other program links or starts them. Debian keeps such files in
# lib/<package> of the prefix. CMAKE_INSTALL_LIBDIR is the folder of the linker's
# libraries instead and depends on the prefix given at configure time (with /usr on
# Debian it is lib/x86_64-linux-gnu), while cpack always installs under /usr.
set(TARVIK_APP_DIR lib/tarvik)

# Paths between install folders, relative, so that the installed tree works under any
# prefix (cpack's /usr, or `cmake --install --prefix ~/.local`).
file(RELATIVE_PATH app_from_bin ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_PREFIX}/${TARVIK_APP_DIR})

# Both programs link only system libraries: no run path in the installed files.
set_target_properties(tarvik_launcher PROPERTIES INSTALL_RPATH "")
install(TARGETS tarvik_launcher RUNTIME DESTINATION ${TARVIK_APP_DIR})
configure_file(${TARVIK_LINUX_PACKAGING}/tarvik-launcher.sh.in ${TARVIK_LINUX_PACKAGING_WORK}/tarvik-launcher @ONLY)
install(PROGRAMS ${TARVIK_LINUX_PACKAGING_WORK}/tarvik-launcher DESTINATION ${CMAKE_INSTALL_BINDIR})

# The launcher starts the cipher program by its Windows file name.
install(PROGRAMS $<TARGET_FILE:tarvik> DESTINATION ${TARVIK_APP_DIR}/data RENAME tarvik.exe)
# install(PROGRAMS) does not strip on its own, as install(TARGETS) does.
install(CODE "
    if(CMAKE_INSTALL_DO_STRIP)
        execute_process(COMMAND \"${CMAKE_STRIP}\"
            \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${TARVIK_APP_DIR}/data/tarvik.exe\"
            COMMAND_ERROR_IS_FATAL ANY)
    endif()")
set(tarvik_link ${TARVIK_LINUX_PACKAGING_WORK}/bin/tarvik)
file(MAKE_DIRECTORY ${TARVIK_LINUX_PACKAGING_WORK}/bin)
file(CREATE_LINK ${app_from_bin}/data/tarvik.exe ${tarvik_link} SYMBOLIC)
install(FILES ${tarvik_link} DESTINATION ${CMAKE_INSTALL_BINDIR})

install(FILES art/tarvik.ico art/hero.png art/hero@2x.png DESTINATION ${TARVIK_APP_DIR}/data)
install(FILES README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
# The Windows screenshots (docs/*_windows*.png, taken by scripts/windows/screenshots.sh)
# show the Windows build, which this tree is not.
install(DIRECTORY docs/ DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs FILES_MATCHING PATTERN "*.png"
    PATTERN "*_windows*" EXCLUDE)

set(CPACK_PACKAGE_NAME tarvik)
set(CPACK_PACKAGE_VENDOR ${TARVIK_PUBLISHER})
set(CPACK_PACKAGE_CONTACT "Tarvik <tarvik@example.org>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "text cipher tool with a simulated three-rotor cipher machine")
# Debian shows the lines as they are: 80 columns at most.
set(CPACK_PACKAGE_DESCRIPTION [[
Tarvik encrypts and decrypts text with a simulated three-rotor cipher machine:
a plugboard, three rotors chosen from five and a fixed reflector. The cipher
window also draws daily keys and saves and loads key files. The launcher is a
themed start screen that starts the cipher window. The user interface is in
Polish.]])
# No licence has been chosen for the project's files yet: the package's copyright
# file says so in words, and this is the name under which it and the AppStream
# data refer to that statement (AppStream's own name for a program without a free
# licence).
set(TARVIK_LICENSE LicenseRef-proprietary)
set(CPACK_GENERATOR DEB TGZ)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PROJECT_CONFIG_FILE ${TARVIK_LINUX_PACKAGING}/cpack_generators.cmake)
# The same package from the same sources: the modes and times of its files do not
# depend on the umask and the time of the build.
set(CPACK_TARVIK_SOURCE_DIR ${PROJECT_SOURCE_DIR})
set(CPACK_TARVIK_RELEASE_DATE ${TARVIK_RELEASE_DATE})
set(CPACK_PRE_BUILD_SCRIPTS ${TARVIK_LINUX_PACKAGING}/normalize_staging.cmake)
# The .deb's member modes, and SHA256SUMS beside the packages.
set(CPACK_POST_BUILD_SCRIPTS ${TARVIK_LINUX_PACKAGING}/finish_packages.cmake)

# The freedesktop icons, and the copyright file, the changelog and the manual pages
# that Debian asks for.
add_subdirectory(${TARVIK_LINUX_PACKAGING} ${TARVIK_LINUX_PACKAGING_WORK})

# The menu entries of both windows.
set(TARVIK_PROGRAMS tarvik tarvik_launcher)
install(CODE "
    set(TARVIK_DESKTOP_SOURCE \"${TARVIK_LINUX_PACKAGING}\")
    set(TARVIK_DESKTOP_WORK \"${TARVIK_LINUX_PACKAGING_WORK}/desktop\")
    set(TARVIK_PROGRAMS \"${TARVIK_PROGRAMS}\")
    set(TARVIK_ID_PREFIX \"${TARVIK_ID_PREFIX}\")
    set(TARVIK_INSTALL_BINDIR \"${CMAKE_INSTALL_BINDIR}\")
    set(TARVIK_INSTALL_APPDIR \"${TARVIK_APP_DIR}\")
    set(TARVIK_INSTALL_DATADIR \"${CMAKE_INSTALL_DATADIR}\")")
install(SCRIPT ${TARVIK_LINUX_PACKAGING}/install_desktop.cmake)

# AppStream data for software centres, in the words of the package description.
set(TARVIK_LAUNCHER_ID ${TARVIK_ID_PREFIX}.tarvik_launcher)
string(SUBSTRING ${CPACK_PACKAGE_DESCRIPTION_SUMMARY} 0 1 summary_first)
string(SUBSTRING ${CPACK_PACKAGE_DESCRIPTION_SUMMARY} 1 -1 summary_rest)
string(TOUPPER ${summary_first} summary_first)
set(TARVIK_SUMMARY "${summary_first}${summary_rest}")
string(REPLACE "\n" " " TARVIK_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
configure_file(${TARVIK_LINUX_PACKAGING}/tarvik.metainfo.xml.in
    ${TARVIK_LINUX_PACKAGING_WORK}/${TARVIK_LAUNCHER_ID}.metainfo.xml @ONLY)
install(FILES ${TARVIK_LINUX_PACKAGING_WORK}/${TARVIK_LAUNCHER_ID}.metainfo.xml
    DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# dpkg-shlibdeps finds the packages of the libraries that the programs link; what
# they load at run time no linker sees: Qt's platform plugins, Qt's own Polish
# translation, and the font with the symbols of the launcher's status line.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, qt6-translations-l10n, fonts-symbola")
# Debian's Qt tries Wayland first wherever WAYLAND_DISPLAY is set; without the
# Wayland plugin it falls back to X, or aborts where there is no X server.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS qt6-wayland)

include(CPack)
