#!/usr/bin/env bash
# Start-up time and idle memory of tarvik and tarvik_launcher against a minimal Qt
# Widgets window (and, for information, one with a text label), on a virtual X
# display. Usage: startup_bench.sh [BUILD_DIR] [REPETITIONS]   (JOBS=n sets the build jobs)
set -euo pipefail
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
build=${1:-build}
repetitions=${2:-9}
need_built "$build/CMakeCache.txt"
# bench/startup builds the benchmark only where CMake found libX11 and its headers.
if ! grep -q '^X11_X11_INCLUDE_PATH:PATH=/' "$build/CMakeCache.txt" ||
    ! grep -q '^X11_X11_LIB:FILEPATH=/' "$build/CMakeCache.txt"; then
    echo "$build has no startup_bench: it was configured without libX11's headers (libx11-dev; make deps installs it)." >&2
    exit 1
fi
cmake --build "$build" --target startup_bench -j "${JOBS:-$(nproc)}" >/dev/null
# A fixed screen, so that every run draws the same number of pixels.
on_virtual_display "$build/bench/startup/startup_bench" "$repetitions"
