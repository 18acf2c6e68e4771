#!/usr/bin/env bash
# Start-up time and idle memory of tarvik and tarvik_launcher against a minimal Qt
# Widgets window (and, for information, one with a text label), on a virtual X
# display. Usage: startup_bench.sh [BUILD_DIR] [REPETITIONS]
set -euo pipefail
build=${1:-build}
repetitions=${2:-9}
cmake --build "$build" --target startup_bench -j 8 >/dev/null
# A fixed screen, so that every run draws the same number of pixels.
exec xvfb-run -a -s "-screen 0 1280x1024x24" "$build/bench/startup/startup_bench" "$repetitions"
