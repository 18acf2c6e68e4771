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
# shellcheck source=../wine_env.sh
source "$root/scripts/wine_env.sh"
pids=()
end_all() {
    end_processes "${pids[@]}" "${paste_pids[@]}"
    wine_end
    rm -rf "$WINE_SCRATCH"
}
trap end_all EXIT
wine_prefix "$WINE_SCRATCH/prefix"

# The window named $1, waiting up to 30 s.
window_named() {
    wait_window 30 --name "$1" || { echo "No window named '$1' appeared" >&2; return 1; }
}

(cd "$dist" && exec "$WINE" tarvik_launcher.exe) &
pids+=($!)
window=$(window_named '^Tarvik Launcher$')
launcher_screenshots "$window" "$docs/launcher_windows.png" "$docs/launcher_windows_dark.png"

(cd "$dist/data" && exec "$WINE" tarvik.exe) &
pids+=($!)
window=$(window_named 'koder/dekoder$')
cipher_screenshot "$window" "$docs/cipher_window_windows.png" paste_text
echo "Wrote docs/launcher_windows.png, docs/launcher_windows_dark.png and docs/cipher_window_windows.png; look at them before committing"
