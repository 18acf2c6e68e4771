# Run by cpack between installing into its staging folder and packing it: the files
# and folders get the same modes and times from the same sources, whatever the umask
# and the time of the build (cmake/source_date_epoch.cmake).
include(${CPACK_TARVIK_SOURCE_DIR}/cmake/source_date_epoch.cmake)
tarvik_normalize_tree("${CPACK_TEMPORARY_DIRECTORY}")
