#!/usr/bin/env bash
# Screenshots of the real launcher window under Xvfb, in the light theme and, after
# a real click on "SETTINGS", in the dark theme.
# Usage: scripts/launcher_screenshots.sh [output folder] [build folder]
# Defaults: build/screenshots and build. Needs a built tree (make build).
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=lib.sh
source "$root/scripts/lib.sh"
out=${1:-build/screenshots}
build=${2:-build}
need_built "$build/tarvik_launcher"
mkdir -p "$out"
out=$(cd "$out" && pwd)
build=$(cd "$build" && pwd)

if ! command -v import >/dev/null 2>&1; then
    bash "$root/scripts/install_deps.sh" imagemagick
fi
rerun_on_virtual_display "$0" "$out" "$build"

cd "$build"
./tarvik_launcher &
launcher_pid=$!
trap 'end_processes "$launcher_pid"' EXIT

window=$(wait_window 20 --name '^Tarvik Launcher$') || { echo "No launcher window appeared" >&2; exit 1; }
launcher_screenshots "$window" "$out/launcher_light.png" "$out/launcher_dark.png"
echo "Wrote $out/launcher_light.png and $out/launcher_dark.png"
