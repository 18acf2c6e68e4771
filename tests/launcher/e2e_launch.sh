#!/usr/bin/env bash
# End to end under X: starts the real tarvik_launcher from the build tree, presses
# "WŁĄCZ" with the real pointer and waits for the real cipher window to appear;
# then does the same once more from the keyboard alone; then once more with the
# pointer from another working folder, which holds a data/tarvik.exe of its own that
# must not run.
# Usage (ctest runs it so): xvfb-run -a bash e2e_launch.sh <build dir>
# Exit 77 (skipped) only when the cipher program is not built.
set -uo pipefail
# shellcheck source=../../scripts/lib.sh
source "$(dirname "$0")/../../scripts/lib.sh"

build=${1:?usage: e2e_launch.sh <build dir>}
cipher_title='Tarvik – koder/dekoder'

if [ -z "${DISPLAY:-}" ]; then
    echo "No X display; run this under xvfb-run -a." >&2
    exit 1
fi
need_built "$build/tarvik_launcher"
build=$(cd "$build" && pwd)
if [ ! -x "$build/data/tarvik.exe" ]; then
    echo "The cipher program is not built ($build/data/tarvik.exe is missing): skipped."
    exit 77
fi

# Every process started here, the detached cipher program included, inherits this
# marker, so each can be found by its id and ended, whatever happens.
marker="TARVIK_E2E_RUN=$$-$RANDOM-$(date +%s%N)"
end_started() {
    local pids
    mapfile -t pids < <(pids_with_marker "$marker")
    end_processes "${pids[@]}"
}
trap end_started EXIT

# Starts the build's launcher in the current folder and sets launcher_pid and
# launcher_window.
start_launcher() {
    env "$marker" "$build/tarvik_launcher" &
    launcher_pid=$!
    launcher_window=$(wait_window 20 --name '^Tarvik Launcher$') || die "no window titled 'Tarvik Launcher' appeared"
    kill -0 "$launcher_pid" 2>/dev/null || die "the launcher ended on its own"
    # Let the window settle before the pointer or the keys come.
    sleep 1
}

# Waits for the real cipher window, a process of its own, with the launcher still open.
expect_cipher_window() {
    local how=$1 cipher_window name cipher_pid
    cipher_window=$(wait_window 20 --name 'koder/dekoder') ||
        die "no window titled '$cipher_title' appeared within 20 s of the $how"
    name=$(xdotool getwindowname "$cipher_window")
    [ "$name" = "$cipher_title" ] || die "the window that appeared is titled '$name', not '$cipher_title'"
    cipher_pid=$(xdotool getwindowpid "$cipher_window" 2>/dev/null || true)
    [[ -n $cipher_pid && $cipher_pid != "$launcher_pid" ]] || die "the cipher window is not a process of its own"
    kill -0 "$launcher_pid" 2>/dev/null || die "the launcher did not stay open after the start"
    echo "PASS: the $how started the cipher window (pid $cipher_pid) from the launcher (pid $launcher_pid)"
}

cd "$build" || die "cannot enter $build"

start_launcher
click_play "$launcher_window"
expect_cipher_window "click on WŁĄCZ"

# Ends the processes and windows of the run $1, so that nothing of it is left.
end_run() {
    end_started
    wait "$launcher_pid" 2>/dev/null
    [ -z "$(pids_with_marker "$marker")" ] || die "the processes of the $1 run did not end"
    for _ in $(seq 50); do
        [ -z "$(xdotool search --name '^Tarvik Launcher$|koder/dekoder' 2>/dev/null)" ] && break
        sleep 0.1
    done
    [ -z "$(xdotool search --name '^Tarvik Launcher$|koder/dekoder' 2>/dev/null)" ] || die "the windows of the $1 run did not close"
}

# The keyboard alone, in a fresh launcher: nothing of the first run is left.
end_run pointer
start_launcher
# The pointer leaves the window, so no press of it can reach "WŁĄCZ". The window
# gets the keyboard and opens with the focus on the version box: two Tabs lead
# over "SETTINGS" to "WŁĄCZ", and Return presses it.
xdotool mousemove 1200 1000 || die "cannot move the pointer away"
timeout 10 xdotool windowfocus --sync "$launcher_window" || die "cannot give the launcher the keyboard"
xdotool key --window "$launcher_window" --delay 150 Tab Tab Return || die "cannot type into the launcher"
expect_cipher_window "keys Tab Tab Return"

# From a folder with a planted data/tarvik.exe, as a terminal in Downloads would be.
end_run keyboard
planted=$(mktemp -d)
trap 'end_started; rm -rf "$planted"' EXIT
mkdir "$planted/data"
printf '#!/bin/sh
touch "%s/planted_ran"
' "$planted" >"$planted/data/tarvik.exe"
chmod +x "$planted/data/tarvik.exe"
cd "$planted" || die "cannot enter $planted"
start_launcher
click_play "$launcher_window"
expect_cipher_window "click on WŁĄCZ in a folder with a planted data/tarvik.exe"
[ ! -e "$planted/planted_ran" ] || die "the launcher ran the data/tarvik.exe of its working folder"
echo "PASS: the planted data/tarvik.exe of the working folder did not run"
exit 0
