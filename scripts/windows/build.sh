#!/usr/bin/env bash
# The Windows build: the cross-built Qt (built once and cached, see cross_qt.sh),
# both programs cross-compiled into the build folder, and from them the folder
# Tarvik-<version>-windows-x64, its .zip and the installer Tarvik-<version>-setup.exe.
# Usage: scripts/windows/build.sh [build folder]   (default build-windows)
set -euo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-build-windows}
qt=$(bash "$root/scripts/windows/cross_qt.sh")

cmake -S "$root" -B "$build" -G Ninja \
    -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
    -DCMAKE_PREFIX_PATH="$qt" \
    -DQT_HOST_PATH=/usr \
    -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake
cmake --build "$build" --parallel "$(nproc)"
cmake --build "$build" --target windows_package
