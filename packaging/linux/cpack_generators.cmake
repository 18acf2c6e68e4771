# Settings of one package generator, read by cpack for each generator it runs.

# cpack dates the archives' entries by SOURCE_DATE_EPOCH (the last commit's time
# unless the caller has set it).
set(TARVIK_SOURCE_DIR ${CPACK_TARVIK_SOURCE_DIR})
set(TARVIK_RELEASE_DATE ${CPACK_TARVIK_RELEASE_DATE})
include(${CPACK_TARVIK_SOURCE_DIR}/cmake/source_date_epoch.cmake)

if(CPACK_GENERATOR STREQUAL "TGZ")
    # The archive holds the same usr/ tree as the Debian package, for unpacking into
    # a root folder: the menu entries name paths under /usr.
    set(CPACK_SET_DESTDIR ON)
    set(CPACK_INSTALL_PREFIX /usr)
    set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
endif()
