# Runs at install time, when the real prefix is known: the menu entries name absolute
# paths under it. Needs TARVIK_DESKTOP_SOURCE (folder of the templates),
# TARVIK_DESKTOP_WORK (a scratch folder in the build tree), TARVIK_PROGRAMS (one
# template <program>.desktop.in each), TARVIK_ID_PREFIX (the entries are named
# <prefix>.<program>.desktop) and the install folders TARVIK_INSTALL_BINDIR,
# TARVIK_INSTALL_APPDIR and TARVIK_INSTALL_DATADIR, relative to the prefix or absolute.
cmake_path(ABSOLUTE_PATH TARVIK_INSTALL_BINDIR BASE_DIRECTORY "${CMAKE_INSTALL_PREFIX}" OUTPUT_VARIABLE TARVIK_BIN_DIR)
cmake_path(ABSOLUTE_PATH TARVIK_INSTALL_APPDIR BASE_DIRECTORY "${CMAKE_INSTALL_PREFIX}" OUTPUT_VARIABLE TARVIK_APP_DIR)
cmake_path(ABSOLUTE_PATH TARVIK_INSTALL_DATADIR BASE_DIRECTORY "${CMAKE_INSTALL_PREFIX}" OUTPUT_VARIABLE data_dir)
# One scratch folder per prefix, so that two installs to different prefixes at the
# same time do not overwrite each other's entries.
string(MD5 prefix_key "${CMAKE_INSTALL_PREFIX}")
set(work "${TARVIK_DESKTOP_WORK}/${prefix_key}")
foreach(program IN LISTS TARVIK_PROGRAMS)
    set(entry "${work}/${TARVIK_ID_PREFIX}.${program}.desktop")
    configure_file("${TARVIK_DESKTOP_SOURCE}/${program}.desktop.in" "${entry}" @ONLY)
    file(INSTALL DESTINATION "${data_dir}/applications" TYPE FILE
        PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ
        FILES "${entry}")
endforeach()
