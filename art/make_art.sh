#!/usr/bin/env bash
# Redraws art/tarvik.ico, art/hero.png and art/hero@2x.png with make_art.cpp (needs g++ and Qt 6 Gui).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
read -r -a qt_flags < <(pkg-config --cflags --libs Qt6Gui)
g++ -std=c++20 -fPIC -O1 "$here/make_art.cpp" -o "$work/make_art" "${qt_flags[@]}"
"$work/make_art" "$here"
echo "Wrote $here/tarvik.ico, $here/hero.png and $here/hero@2x.png"
