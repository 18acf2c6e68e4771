# Runs at install time, when the real prefix is known: the menu entries name absolute
# paths under it. Needs TARVIK_DESKTOP_SOURCE (folder of the templates) and
# TARVIK_DESKTOP_WORK (a scratch folder in the build tree).
set(TARVIK_BIN_DIR "${CMAKE_INSTALL_PREFIX}/bin")
set(TARVIK_APP_DIR "${CMAKE_INSTALL_PREFIX}/lib/tarvik")
# One scratch folder per prefix, so that two installs to different prefixes at the
# same time do not overwrite each other's entries.
string(MD5 prefix_key "${CMAKE_INSTALL_PREFIX}")
set(work "${TARVIK_DESKTOP_WORK}/${prefix_key}")
foreach(entry tarvik tarvik-launcher)
    configure_file("${TARVIK_DESKTOP_SOURCE}/${entry}.desktop.in" "${work}/${entry}.desktop" @ONLY)
    file(INSTALL DESTINATION "${CMAKE_INSTALL_PREFIX}/share/applications" TYPE FILE
        PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ
        FILES "${work}/${entry}.desktop")
endforeach()
