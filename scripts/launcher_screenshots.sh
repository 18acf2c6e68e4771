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
sleep 1

# Colour of one pixel of a screenshot, as #rrggbb.
pixel() {
    convert "$1" -format "%[hex:p{$2,$3}]" info: | cut -c1-6 | sed 's/^/#/' | tr 'A-F' 'a-f'
}

import -window "$window" "$out/launcher_light.png"
# SETTINGS stands centred in the left panel, under the status line.
xdotool mousemove --window "$window" 110 174 click 1
# Move the pointer off the window so that no element shows its hover colour.
xdotool mousemove 1000 900
sleep 0.5
import -window "$window" "$out/launcher_dark.png"

light=$(pixel "$out/launcher_light.png" 710 390)
dark=$(pixel "$out/launcher_dark.png" 710 390)
echo "right panel: light $light, dark $dark"
if [ "$light" != "#d0d0d0" ] || [ "$dark" != "#2b2b2b" ]; then
    echo "The themes did not come out as expected (is SETTINGS where the click went?)" >&2
    exit 1
fi
echo "Wrote $out/launcher_light.png and $out/launcher_dark.png"
