#!/usr/bin/env bash
# The Windows build: the cross-built Qt (built once and cached, see cross_qt.sh),
# both programs cross-compiled into the build folder, and from them the folder
# Tarvik-<version>-windows-x64, its .zip and the installer Tarvik-<version>-setup.exe.
# Usage: scripts/windows/build.sh [build folder [cmake option...]]   (default
# build-windows; the options go to the configure step, e.g. -DBUILD_TESTING=OFF;
# JOBS=n sets the parallel jobs of the programs' build)
set -euo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
mkdir -p "${1:-build-windows}"
build=$(cd "${1:-build-windows}" && pwd)
qt=$(bash "$root/scripts/windows/cross_qt.sh")

# ctest runs the test programs under Wine (tests/wine/wine_test.sh), with the
# Qt libraries and the compiler's runtime on the Windows side's PATH.
dll_dirs=$qt/bin
for dll in libstdc++-6.dll libwinpthread-1.dll; do
    dll_dirs+=:$(dirname "$(realpath "$(x86_64-w64-mingw32-g++-posix -print-file-name=$dll)")")
done

# A build folder configured against another cached Qt (other flags or another
# compiler: another key) keeps that Qt's packages in its cache, whatever the prefix
# path says: it is configured anew.
if [ -f "$build/CMakeCache.txt" ] && ! grep -qxF "Qt6_DIR:PATH=$qt/lib/cmake/Qt6" "$build/CMakeCache.txt"; then
    rm -f "$build/CMakeCache.txt"
fi
# The preset "windows" holds the fixed part (Ninja, Release, the mingw-w64 toolchain,
# the build machine's Qt tools); the cached Qt's folder and the Wine runner are found here.
cmake -S "$root" --preset windows -B "$build" \
    -DCMAKE_PREFIX_PATH="$qt" \
    -DCMAKE_CROSSCOMPILING_EMULATOR="$root/tests/wine/wine_test.sh;$build/wine-test;$dll_dirs" \
    "${@:2}"
cmake --build "$build" --parallel "${JOBS:-$(nproc)}"
cmake --build "$build" --target windows_package
