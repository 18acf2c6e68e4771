# The name and version that the programs show ("Tarvik 1.0"), made from the project's
# version into one generated header for the programs and their tests, and the date of
# that release for the package's AppStream data.
set(TARVIK_VERSION_NAME "Tarvik ${PROJECT_VERSION}")
set(TARVIK_RELEASE_DATE 2026-12-21)

set(TARVIK_GENERATED_DIR ${CMAKE_BINARY_DIR}/generated)
configure_file(${CMAKE_CURRENT_LIST_DIR}/tarvik_version.h.in ${TARVIK_GENERATED_DIR}/tarvik_version.h @ONLY)
add_library(tarvik_version INTERFACE ${TARVIK_GENERATED_DIR}/tarvik_version.h)
target_include_directories(tarvik_version INTERFACE ${TARVIK_GENERATED_DIR})
target_link_libraries(tarvik_version INTERFACE Qt6::Core)
