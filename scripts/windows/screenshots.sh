#!/usr/bin/env bash
# Screenshots of the Windows build under Wine, on Wine's real windows platform under a
# virtual X display, beside the Linux ones in docs/: docs/launcher_windows.png (light
# theme), docs/launcher_windows_dark.png and docs/cipher_window_windows.png (the same
# message and setting as docs/cipher_window.png).
# Usage: scripts/windows/screenshots.sh [build folder]   (default build-windows; make windows first)
set -euo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
# shellcheck source=../lib.sh
source "$root/scripts/lib.sh"
build=${1:-build-windows}
dists=("$build"/Tarvik-*-windows-x64)
need_built "${dists[0]}/tarvik_launcher.exe" "make windows"
build=$(cd "$build" && pwd)
dist=$(cd "${dists[0]}" && pwd)
docs=$root/docs
if ! command -v import >/dev/null 2>&1 || ! command -v xclip >/dev/null 2>&1; then
    bash "$root/scripts/install_deps.sh" imagemagick xclip
fi
rerun_on_virtual_display "$0" "$build"

WINE_SCRATCH=$(mktemp -d)
# shellcheck source=../../tests/windows/wine_env.sh
source "$root/tests/windows/wine_env.sh"
pids=()
end_all() {
    end_processes "${pids[@]}"
    wine_end
    rm -rf "$WINE_SCRATCH"
}
trap end_all EXIT
wine_prefix "$WINE_SCRATCH/prefix"

# The window named $1, waiting up to 30 s.
window_named() {
    wait_window 30 --name "$1" || { echo "No window named '$1' appeared" >&2; return 1; }
}

# Colour of one pixel of a screenshot, as #rrggbb.
pixel() {
    convert "$1" -format "%[hex:p{$2,$3}]" info: | cut -c1-6 | sed 's/^/#/' | tr 'A-F' 'a-f'
}

(cd "$dist" && exec "$WINE" tarvik_launcher.exe) &
pids+=($!)
window=$(window_named '^Tarvik Launcher$')
xdotool mousemove 1200 1000
sleep 2
import -window "$window" "$docs/launcher_windows.png"
# SETTINGS stands centred in the left panel, under the status line.
xdotool mousemove --window "$window" 110 174 click 1
xdotool mousemove 1200 1000
sleep 1
import -window "$window" "$docs/launcher_windows_dark.png"
light=$(pixel "$docs/launcher_windows.png" 710 390)
dark=$(pixel "$docs/launcher_windows_dark.png" 710 390)
if [ "$light" != "#d0d0d0" ] || [ "$dark" != "#2b2b2b" ]; then
    echo "The themes did not come out as expected: right panel light $light, dark $dark" >&2
    exit 1
fi

(cd "$dist/data" && exec "$WINE" tarvik.exe) &
pids+=($!)
window=$(window_named 'koder/dekoder$')
sleep 2
xdotool windowfocus --sync "$window"
# The focus starts in the left rotor field; four tabs lead to the plugboard field and
# one more to the input area.
xdotool key --window "$window" Tab Tab Tab Tab
xdotool type --delay 40 "AB CD EF"
xdotool key Tab
# Pasted: Wine drops the Polish letters that xdotool types through spare keys.
printf '%s' "Spotkanie o północy przy moście" | xclip -selection clipboard -quiet 2>/dev/null &
pids+=($!)
sleep 0.5
xdotool key ctrl+v
# "Szyfruj / Odszyfruj" is the first button of the bottom row.
eval "$(xdotool getwindowgeometry --shell "$window")"
xdotool mousemove --window "$window" 40 $((HEIGHT - 17)) click 1
xdotool mousemove 1200 1000
sleep 1
import -window "$window" "$docs/cipher_window_windows.png"
echo "Wrote docs/launcher_windows.png, docs/launcher_windows_dark.png and docs/cipher_window_windows.png; look at them before committing"
