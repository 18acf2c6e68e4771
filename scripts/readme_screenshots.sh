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
trap 'end_processes "$tarvik_pid" "${paste_pids[@]}"' EXIT

window=$(wait_window 20 --name 'koder/dekoder$') || { echo "No cipher window appeared" >&2; exit 1; }
cipher_screenshot "$window" "$docs/cipher_window.png" paste_text
echo "Wrote $docs/cipher_window.png; look at all three pictures before committing them"
