#!/usr/bin/env bash
# Runs a command as a client of a weston of its own: its headless backend, or, with
# --nested, its X11 backend in a window on the X display of the caller (where
# xdotool's pointer and keys reach it). Weston gets a private runtime folder and
# socket; the command gets WAYLAND_DISPLAY and QT_QPA_PLATFORM=wayland, and in the
# nested case TARVIK_COMPOSITOR_WINDOW, the X window of weston's output; headless, also
# QT_IM_MODULE=compose. Weston is started
# with --debug, so that weston-debug can show its scene graph.
# Usage: on_weston.sh [--nested] COMMAND...
# Fails with the reason when weston cannot be started.
set -uo pipefail
# shellcheck source=../../scripts/lib.sh
source "$(dirname "$0")/../../scripts/lib.sh"

backend=(--backend=headless-backend.so)
nested=
if [ "${1:-}" = --nested ]; then
    shift
    [ -n "${DISPLAY:-}" ] || die "--nested needs an X display (run under xvfb-run -a)."
    backend=(--backend=x11-backend.so --use-pixman --width=1024 --height=768)
    nested=1
fi
[ $# -gt 0 ] || { echo "usage: on_weston.sh [--nested] COMMAND..." >&2; exit 2; }
command -v weston >/dev/null || die "weston is not installed (make test installs it)."

runtime=$(private_runtime_dir) || die "cannot make a runtime folder"
socket="tarvik-$$-$RANDOM"
weston_pid=
finish() {
    [ -n "$weston_pid" ] && end_processes "$weston_pid"
    rm -rf "$runtime"
}
trap finish EXIT

# No panel, no screen lock, no idle fade and no on-screen keyboard: nothing covers or
# dims the windows.
cat >"$runtime/weston.ini" <<'INI'
[core]
idle-time=0
[shell]
panel-position=none
locking=false
[input-method]
path=
INI
XDG_RUNTIME_DIR=$runtime weston "${backend[@]}" --socket="$socket" --config="$runtime/weston.ini" \
    --idle-time=0 --debug >"$runtime/weston.log" 2>&1 &
weston_pid=$!
wait_compositor "$weston_pid" "$runtime/$socket" "$runtime/weston.log" weston
if [ -n "$nested" ]; then
    TARVIK_COMPOSITOR_WINDOW=$(wait_window 20 --class '^Weston Compositor$') ||
        die "weston's window did not appear on the X display"
    export TARVIK_COMPOSITOR_WINDOW
    # Weston follows the X pointer only once it has entered its window from outside.
    enter_nested "$TARVIK_COMPOSITOR_WINDOW"
fi

export XDG_RUNTIME_DIR=$runtime WAYLAND_DISPLAY=$socket QT_QPA_PLATFORM=wayland
# The headless weston has no seat, and Qt 6.4's Wayland input method then reads the
# text input of an input device that is not there when it draws a text cursor: Qt's
# own compose input method in its place.
[ -n "$nested" ] || export QT_IM_MODULE=compose
# The command's status is this script's.
"$@"
