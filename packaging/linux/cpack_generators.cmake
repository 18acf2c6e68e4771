# Settings of one package generator, read by cpack for each generator it runs.
if(CPACK_GENERATOR STREQUAL "TGZ")
    # The archive holds the same usr/ tree as the Debian package, for unpacking into
    # a root folder: the menu entries name paths under /usr.
    set(CPACK_SET_DESTDIR ON)
    set(CPACK_INSTALL_PREFIX /usr)
    set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
endif()
