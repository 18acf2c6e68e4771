#!/usr/bin/env bash
# Runs a command as a client of a mutter of its own, nested in a 1400 x 900 window on
# the X display of the caller (where xdotool's pointer and keys reach it), Wayland
# only. Mutter gets a private runtime folder and socket, and writes its geometry and
# placement log (MUTTER_VERBOSE) to a file; the command gets WAYLAND_DISPLAY,
# QT_QPA_PLATFORM=wayland, TARVIK_MUTTER_WINDOW (the X window of mutter's output) and
# TARVIK_MUTTER_LOG (that log). Mutter needs a session bus: run this under
# dbus-run-session.
# Usage: on_mutter_nested.sh COMMAND...
# Fails with the reason when mutter cannot be started.
set -uo pipefail
# shellcheck source=../../scripts/lib.sh
source "$(dirname "$0")/../../scripts/lib.sh"

[ $# -gt 0 ] || { echo "usage: on_mutter_nested.sh COMMAND..." >&2; exit 2; }
[ -n "${DISPLAY:-}" ] || fail "mutter nests in an X display (run under xvfb-run -a)."
[ -n "${DBUS_SESSION_BUS_ADDRESS:-}" ] || fail "mutter needs a session bus (run under dbus-run-session)."
command -v mutter >/dev/null || fail "mutter is not installed (make test installs it)."

runtime=$(mktemp -d "${TMPDIR:-/tmp}/tarvik-mutter.XXXXXX")
chmod 700 "$runtime"
socket="tarvik-$$-$RANDOM"
mutter_pid=
finish() {
    # Mutter ends on SIGINT; TERM leaves it running.
    if [ -n "$mutter_pid" ]; then
        kill -INT "$mutter_pid" 2>/dev/null
        for _ in $(seq 50); do
            kill -0 "$mutter_pid" 2>/dev/null || break
            sleep 0.1
        done
        end_processes "$mutter_pid"
    fi
    rm -rf "$runtime"
}
trap finish EXIT

XDG_RUNTIME_DIR=$runtime MUTTER_DEBUG_DUMMY_MODE_SPECS=1400x900 MUTTER_VERBOSE=1 MUTTER_DEBUG=geometry \
    mutter --wayland --nested --no-x11 --wayland-display="$socket" >"$runtime/mutter.log" 2>&1 &
mutter_pid=$!
deadline=$((SECONDS + 20))
until [ -S "$runtime/$socket" ]; do
    if ! kill -0 "$mutter_pid" 2>/dev/null || [ "$SECONDS" -ge "$deadline" ]; then
        fail "mutter did not start; its log ends:"$'\n'"$(tail -n 20 "$runtime/mutter.log")"
    fi
    sleep 0.1
done
# Its window has no WM_CLASS nor WM_NAME, only a _NET_WM_NAME, which xdotool does not search.
until TARVIK_MUTTER_WINDOW=$(xwininfo -root -children | awk '$2 == "\"mutter\":" { print $1; exit }') &&
    [ -n "$TARVIK_MUTTER_WINDOW" ]; do
    [ "$SECONDS" -lt "$deadline" ] || fail "mutter's window did not appear on the X display"
    sleep 0.1
done
export TARVIK_MUTTER_WINDOW TARVIK_MUTTER_LOG=$runtime/mutter.log
# Mutter follows the X pointer once it has entered its window from outside.
xdotool mousemove 0 0 mousemove --window "$TARVIK_MUTTER_WINDOW" 1 1 ||
    fail "cannot move the pointer into mutter's window"
xdotool mousemove "$(xdotool getdisplaygeometry | cut -d' ' -f1)" 0 mousemove --window "$TARVIK_MUTTER_WINDOW" 1 1

export XDG_RUNTIME_DIR=$runtime WAYLAND_DISPLAY=$socket QT_QPA_PLATFORM=wayland
# The command's status is this script's.
"$@"
