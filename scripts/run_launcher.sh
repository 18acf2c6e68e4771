#!/usr/bin/env bash
# Starts the launcher from the build tree, which is its working folder.
set -euo pipefail
build=${1:-build}
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "No display: DISPLAY and WAYLAND_DISPLAY are unset. Start 'make run' from a desktop session," >&2
    echo "or under a virtual display: xvfb-run -a make run" >&2
    exit 1
fi
if [ ! -x "$build/tarvik_launcher" ]; then
    echo "The launcher is not built yet: $build/tarvik_launcher is missing." >&2
    exit 1
fi
cd "$build"
exec ./tarvik_launcher
