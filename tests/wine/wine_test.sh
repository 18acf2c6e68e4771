#!/usr/bin/env bash
# Runs one cross-built test program under Wine: CMake's cross-compiling emulator of
# the Windows build, so that ctest runs the Qt Test programs as on Linux.
# Usage: wine_test.sh <wine prefix folder> <DLL folders, ':'-separated> <program.exe> [arguments]
# With TARVIK_WINE_DPI set, the prefix's screen has that many dots per inch (Windows'
# LogPixels: 120 is 125 %, 192 is 200 %); give such a prefix a folder of its own.
# (WINE_NATIVE_DLLS, below, for DLLs of the test's own in place of Wine's.)
# The prefix is made on first use and kept; Wine passes no QT_* variable on to a
# Windows program, so the prefix's own environment holds the offscreen platform, its
# font folder and Qt's logging to standard error. Its wineserver ends by itself
# a minute after the last program.
set -uo pipefail

prefix=${1:?usage: wine_test.sh <wine prefix> <DLL folders> <program> [arguments]}
dll_dirs=${2:?}
shift 2
mkdir -p "$prefix"
WINE_SCRATCH=$prefix/scratch
# shellcheck source=../../scripts/wine_env.sh
source "$(dirname "$0")/../../scripts/wine_env.sh"
# shellcheck source=../../scripts/lib.sh
source "$(dirname "$0")/../../scripts/lib.sh"

(
    flock 9
    [ -f "$prefix/ready" ] && exit 0
    rm -rf "$prefix/wine"
    wine_prefix "$prefix/wine" || exit 1
    environment='HKCU\Environment'
    for setting in QT_QPA_PLATFORM=offscreen QT_FORCE_STDERR_LOGGING=1 \
        "QT_QPA_FONTDIR=$("$WINE" winepath -w /usr/share/fonts/truetype/dejavu 2>/dev/null)"; do
        timeout 60 "$WINE" reg add "$environment" /v "${setting%%=*}" /d "${setting#*=}" /f >/dev/null 2>&1 || exit 1
    done
    if [ -n "${TARVIK_WINE_DPI:-}" ]; then
        timeout 60 "$WINE" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$TARVIK_WINE_DPI" /f \
            >/dev/null 2>&1 || exit 1
    fi
    wine_end
    touch "$prefix/ready"
) 9>"$prefix.lock" || { echo "wine_test.sh: cannot make the Wine prefix $prefix" >&2; exit 1; }

export WINEPREFIX=$prefix/wine
# WINE_NATIVE_DLLS: DLLs (':'-separated) put into the prefix's system folder and
# loaded in place of Wine's own of the same name.
if [ -n "${WINE_NATIVE_DLLS:-}" ]; then
    IFS=: read -r -a natives <<<"$WINE_NATIVE_DLLS"
    for dll in "${natives[@]}"; do
        cp -f "$dll" "$WINEPREFIX/drive_c/windows/system32/" || exit 1
        name=$(basename "$dll" .dll)
        WINEDLLOVERRIDES+=";$name=n"
    done
fi
# The wineserver and Wine's services (which the first program of a session would
# start) come up detached from the output that ctest reads: ctest waits until every
# holder of a test's output has ended. Nor do they get the lock: it would stay held
# while they live, and the tests that ctest runs side by side would wait for each
# other's wineserver to end.
(
    flock 9
    "$WINESERVER" -p60 9>&-
    timeout 120 "$WINE" wineboot 9>&-
) 9>"$prefix.lock" </dev/null >/dev/null 2>&1
path=
IFS=: read -r -a dirs <<<"$dll_dirs"
for dir in "${dirs[@]}"; do
    path+="$("$WINE" winepath -w "$dir" 2>/dev/null);"
done
# Programs that the test starts and leaves running (the launcher tests start
# data\tarvik.exe detached) are ended at the end: each process started here inherits
# this marker, and those left are ended by their ids. Wine's own programs, which the
# first program of a session starts (the desktop process explorer.exe among them),
# stay for the next test.
marker="TARVIK_WINE_TEST=$$-$RANDOM-$(date +%s%N)"
left_behind() {
    local pid
    for pid in $(pids_with_marker "$marker"); do
        program_of "$pid" | grep -qi '^c:[\\]windows[\\]' || echo "$pid"
    done
}
# ctest reads a test's output until every holder of it has ended, and Wine's own
# programs hold what they inherited for as long as the wineserver lives: the
# program's output goes to files, handed on when it has ended.
output=$(mktemp -d)
trap 'rm -rf "$output"' EXIT
# Ended here before ctest's own limit for the test (TARVIK_TEST_TIMEOUT, its TIMEOUT
# property), which would kill this script before it could end what the test left.
limit=$((${TARVIK_TEST_TIMEOUT:-300} - 20))
env "$marker" WINEPATH="$path" timeout -k 5 "$limit" "$WINE" "$@" >"$output/out" 2>"$output/err"
status=$?
cat "$output/out"
cat "$output/err" >&2
[ "$status" -eq 124 ] && echo "wine_test.sh: $1 ran for more than $limit s and was ended" >&2
mapfile -t pids < <(left_behind)
if [ ${#pids[@]} -gt 0 ]; then
    echo "wine_test.sh: ending what the test left running: ${pids[*]}" >&2
    end_processes "${pids[@]}"
fi
exit "$status"
