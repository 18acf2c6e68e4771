#!/usr/bin/env bash
# Runs a command as a client of a mutter of its own, nested in a window on the X
# display of the caller (where xdotool's pointer and keys reach it), with a private
# runtime folder and socket and its settings in memory. The command gets
# WAYLAND_DISPLAY, QT_QPA_PLATFORM=wayland and TARVIK_COMPOSITOR_WINDOW, the X window
# of mutter's output. Mutter needs a session bus.
# Usage (under xvfb-run -a dbus-run-session --): on_mutter.sh COMMAND...
# Fails with the reason when mutter cannot be started.
set -uo pipefail
# shellcheck source=../../scripts/lib.sh
source "$(dirname "$0")/../../scripts/lib.sh"

[ $# -gt 0 ] || { echo "usage: on_mutter.sh COMMAND..." >&2; exit 2; }
command -v mutter >/dev/null || fail "mutter is not installed (make test installs it)."
[ -n "${DISPLAY:-}" ] || fail "mutter runs nested in an X display (run this under xvfb-run -a)."
[ -n "${DBUS_SESSION_BUS_ADDRESS:-}" ] || fail "mutter needs a session bus (run this under dbus-run-session)."

runtime=$(private_runtime_dir) || fail "cannot make a runtime folder"
socket="tarvik-$$-$RANDOM"
mutter_pid=
finish() {
    # Mutter ends on SIGINT; SIGTERM leaves it running.
    if [ -n "$mutter_pid" ]; then
        kill -INT "$mutter_pid" 2>/dev/null
        end_processes "$mutter_pid"
    fi
    rm -rf "$runtime"
}
trap finish EXIT

XDG_RUNTIME_DIR=$runtime GSETTINGS_BACKEND=memory MUTTER_DEBUG_DUMMY_MODE_SPECS=1024x768 \
    mutter --wayland --nested --no-x11 --wayland-display="$socket" >"$runtime/mutter.log" 2>&1 &
mutter_pid=$!
wait_compositor "$mutter_pid" "$runtime/$socket" "$runtime/mutter.log" mutter
TARVIK_COMPOSITOR_WINDOW=$(wait_window 20 --pid "$mutter_pid") || fail "mutter's window did not appear on the X display"
export TARVIK_COMPOSITOR_WINDOW
enter_nested "$TARVIK_COMPOSITOR_WINDOW"

export XDG_RUNTIME_DIR=$runtime WAYLAND_DISPLAY=$socket QT_QPA_PLATFORM=wayland
# The command's status is this script's.
"$@"
