#!/usr/bin/env bash
# Starts the launcher of the build tree, which reads the data/ beside it, in that folder.
set -euo pipefail
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
build=${1:-build}
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "No display: DISPLAY and WAYLAND_DISPLAY are unset. Start 'make run' from a desktop session," >&2
    echo "or under a virtual display: xvfb-run -a make run" >&2
    exit 1
fi
need_built "$build/tarvik_launcher"
cd "$build"
exec ./tarvik_launcher
