# The name and version that the programs show ("Tarvik 1.0"), made from the project's
# version into one generated header for the programs and their tests; the date of
# that release for the package's AppStream data; the publisher and the copyright line
# of the packages and of the Windows version details; and the ids of the programs'
# menu entries.
set(TARVIK_PRODUCT_NAME Tarvik)
set(TARVIK_VERSION_NAME "${TARVIK_PRODUCT_NAME} ${PROJECT_VERSION}")
set(TARVIK_RELEASE_DATE 2026-12-21)
set(TARVIK_PUBLISHER Tarvik)
string(SUBSTRING ${TARVIK_RELEASE_DATE} 0 4 release_year)
set(TARVIK_COPYRIGHT "© ${release_year} ${TARVIK_PUBLISHER}")
# Windows writes a version as four numbers.
set(TARVIK_VERSION_NUMBERS ${PROJECT_VERSION_MAJOR} ${PROJECT_VERSION_MINOR})
foreach(part PATCH TWEAK)
    if(PROJECT_VERSION_${part} STREQUAL "")
        list(APPEND TARVIK_VERSION_NUMBERS 0)
    else()
        list(APPEND TARVIK_VERSION_NUMBERS ${PROJECT_VERSION_${part}})
    endif()
endforeach()

set(TARVIK_GENERATED_DIR ${CMAKE_BINARY_DIR}/generated)
configure_file(${CMAKE_CURRENT_LIST_DIR}/tarvik_version.h.in ${TARVIK_GENERATED_DIR}/tarvik_version.h @ONLY)
add_library(tarvik_version INTERFACE ${TARVIK_GENERATED_DIR}/tarvik_version.h)
target_include_directories(tarvik_version INTERFACE ${TARVIK_GENERATED_DIR})
target_link_libraries(tarvik_version INTERFACE Qt6::Core)

# The reverse-DNS name that begins the id of each program's menu entry,
# <prefix>.<program>; the launcher's is also the id of the AppStream data. Written
# out, not made from the address: an id stays the same once published, wherever the
# pages move.
set(TARVIK_ID_PREFIX org.example)

# The menu entry of each program is <prefix>.<program>.desktop, and each program
# names it as its desktop file, so that desktops match its windows to the entry.
function(tarvik_desktop_file_name program)
    target_compile_definitions(${program} PRIVATE TARVIK_DESKTOP_FILE_NAME="${TARVIK_ID_PREFIX}.${program}")
endfunction()
