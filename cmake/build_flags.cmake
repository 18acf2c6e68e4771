# Compiler and linker flags of the released programs, on both systems: hardening, and
# the same bytes from the same sources wherever and whenever they are built.
if(NOT CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    return()
endif()

# What the compiler keeps of file names (__FILE__, the debug information, and through
# it the programs' build ID) names the source folder as "." and the build folder as
# "build", not as the folders of this machine. GCC tries the last map first: the
# build folder's, which may lie inside the source folder. gdb finds the sources
# with `set substitute-path . <source folder>`.
add_compile_options(-ffile-prefix-map=${PROJECT_SOURCE_DIR}=. -ffile-prefix-map=${PROJECT_BINARY_DIR}=build)

# The sanitized and the fuzzing builds check the code in their own way; their
# sanitizers replace the C library's checked functions of _FORTIFY_SOURCE.
if(TARVIK_SANITIZE OR TARVIK_FUZZ)
    return()
endif()

if(MINGW)
    # Stack protection comes from GCC's libssp, whose DLL (libssp-0.dll) the Windows
    # folder ships beside the programs. Address space layout randomisation (with
    # relocations and 64-bit addresses) and no execution of data pages are binutils'
    # defaults for PE files already; written out so that no other default drops them.
    add_compile_options(-fstack-protector-strong)
    add_link_options(-fstack-protector-strong -Wl,--dynamicbase,--high-entropy-va,--nxcompat)
    return()
endif()

# Debian's hardening flags (dpkg-buildflags with DEB_BUILD_MAINT_OPTIONS=hardening=+all
# on amd64): stack protection, the C library's checked string and memory functions,
# format checks, position-independent programs, and the relocations read-only after
# all symbols are bound at start; and probes against stack clash, which later Debian
# releases add to that set. (Not -fcf-protection: the linker marks a program for
# Intel's control-flow enforcement only when every object in it is marked, and
# Debian 12's C start files crt1.o and crti.o are not.)
include(CheckPIESupported)
check_pie_supported()
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
add_compile_options(-fstack-protector-strong -fstack-clash-protection -Wformat -Werror=format-security)
# _FORTIFY_SOURCE works only in an optimised build, and warns without one.
add_compile_definitions($<$<NOT:$<CONFIG:Debug>>:_FORTIFY_SOURCE=2>)
add_link_options(-Wl,-z,relro -Wl,-z,now)
