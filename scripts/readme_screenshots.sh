#!/usr/bin/env bash
# The README's screenshots, taken from the real windows under a virtual X display:
# docs/cipher_window.png (a message encrypted with rotors I II III, start letters
# A A A and the plugboard AB CD EF), docs/launcher_light.png and docs/launcher_dark.png.
# Usage: scripts/readme_screenshots.sh [build folder]   (default build; needs a built tree)
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=lib.sh
source "$root/scripts/lib.sh"
need_built "${1:-build}/window/tarvik"
build=$(cd "${1:-build}" && pwd)
docs=$root/docs
mkdir -p "$docs"
export LC_ALL=C.UTF-8

if [ -z "${TARVIK_VIRTUAL_DISPLAY:-}" ]; then
    bash "$root/scripts/launcher_screenshots.sh" "$docs" "$build"
fi
rerun_on_virtual_display "$0" "$build"

"$build/window/tarvik" &
tarvik_pid=$!
trap 'end_processes "$tarvik_pid"' EXIT

window=$(wait_window 20 --name 'koder/dekoder$') || { echo "No cipher window appeared" >&2; exit 1; }
sleep 0.5
xdotool windowfocus --sync "$window"
# The focus starts in the left rotor field; four tabs lead to the plugboard field and
# one more to the input area.
xdotool key --window "$window" Tab Tab Tab Tab
xdotool type --delay 20 "AB CD EF"
xdotool key Tab
xdotool type --delay 20 "Spotkanie o północy przy moście"
# "Szyfruj / Odszyfruj" is the first button of the bottom row.
eval "$(xdotool getwindowgeometry --shell "$window")"
xdotool mousemove --window "$window" 40 $((HEIGHT - 17)) click 1
xdotool mousemove 1200 1000
sleep 0.5
import -window "$window" "$docs/cipher_window.png"
echo "Wrote $docs/cipher_window.png; look at all three pictures before committing them"
