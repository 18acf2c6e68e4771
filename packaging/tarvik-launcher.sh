#!/bin/sh
# The launcher looks for data/ under its working folder: start it from the folder
# that holds data/, found from where this script is installed.
here=$(dirname "$(readlink -f "$0")")
cd "$here/../lib/tarvik" || exit 1
exec ./tarvik_launcher
