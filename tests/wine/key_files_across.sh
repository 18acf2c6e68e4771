#!/usr/bin/env bash
# Key files across the two systems: the Windows build's key_file_tool.exe, run under
# Wine the way ctest runs the Windows tests, and the Linux build's key_file_tool, run
# natively, each write a key file and read the other's. The Windows file ends its
# lines in CR LF and the Linux file in LF, both are UTF-8, and either system reads
# either file to the same setting.
# Usage: tests/wine/key_files_across.sh <Linux build folder> <Windows build folder>
set -uo pipefail

here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../../scripts/lib.sh
source "$here/../../scripts/lib.sh"
linux_build=${1:?usage: key_files_across.sh <Linux build folder> <Windows build folder>}
windows_build=${2:?usage: key_files_across.sh <Linux build folder> <Windows build folder>}
linux_tool=$linux_build/tests/wine/key_file_tool
windows_tool=$windows_build/tests/wine/key_file_tool.exe
need_built "$linux_tool" "make build"
need_built "$windows_tool" "make windows"
linux_tool=$(realpath "$linux_tool")
windows_tool=$(realpath "$windows_tool")
# The Windows build's test runner: tests/wine/wine_test.sh with its prefix and its
# DLL folders, as CMake keeps it for ctest.
runner=$(sed -n 's/^CMAKE_CROSSCOMPILING_EMULATOR:[A-Z]*=//p' "$windows_build/CMakeCache.txt" 2>/dev/null)
[ -n "$runner" ] || die "$windows_build names no Wine runner (make windows)"
IFS=';' read -r -a runner <<<"$runner"

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
# Relative names: the Windows program sees the folder that Wine started it in.
cd "$scratch" || exit 1

# Every check runs; fail counts the failures.
failures=0

on_windows() {
    "${runner[@]}" "$windows_tool" "$@"
}
on_linux() {
    "$linux_tool" "$@"
}

key=$'DATA: 2024-03-04\nROTORy: IV V II\nPOZYCJE: Q R S\nPLUGBOARD: AZ BY ŻÓ\n'
setting=$'rotors: IV V II\npositions: Q R S\nplugboard: AZ BY ŻÓ'

on_windows write windows.txt || fail "the Windows build did not write windows.txt"
on_linux write linux.txt || fail "the Linux build did not write linux.txt"
# The files byte for byte: CR LF from Windows, LF from Linux, UTF-8 from both.
cmp -s windows.txt <(printf '%s' "${key//$'\n'/$'\r\n'}") \
    || fail "windows.txt is not the key text with CR LF line ends: $(od -c windows.txt | head -n 3)"
cmp -s linux.txt <(printf '%s' "$key") \
    || fail "linux.txt is not the key text with LF line ends: $(od -c linux.txt | head -n 3)"

for file in windows.txt linux.txt; do
    for system in windows linux; do
        # The console's own line ends (CR LF from a Windows program) are not the files'.
        read_back=$("on_$system" read "$file" | tr -d '\r')
        if [ "$read_back" = "$setting" ]; then
            echo "  $file read by the $system build: $(echo "$read_back" | paste -sd ' ')"
        else
            fail "the $system build read $file as '$read_back'"
        fi
    done
done
[ "$failures" -eq 0 ] || exit 1
echo "PASS"
