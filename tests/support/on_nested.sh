#!/usr/bin/env bash
# Runs a command as a client of a mutter or a KWin of its own, nested in a window on
# the X display of the caller (where xdotool's pointer and keys reach it), with a
# private runtime folder, socket and settings; its output is 1024 x 768, or the size
# --size gives. The command gets WAYLAND_DISPLAY, QT_QPA_PLATFORM=wayland,
# TARVIK_COMPOSITOR_WINDOW, the X window of the compositor's output, and
# TARVIK_COMPOSITOR_LOG, the compositor's standard output and error, which for mutter
# holds its geometry and placement log (MUTTER_VERBOSE, MUTTER_DEBUG=geometry): where
# it puts each window and at what size. Both compositors need a session bus. (Weston,
# also headless, has on_weston.sh.)
# Usage (under xvfb-run -a dbus-run-session --):
#   on_nested.sh [--size WIDTHxHEIGHT] mutter|kwin COMMAND...
# Fails with the reason when the compositor cannot be started.
set -uo pipefail
# shellcheck source=../../scripts/lib.sh
source "$(dirname "$0")/../../scripts/lib.sh"

width=1024 height=768
if [ "${1:-}" = --size ] && [[ ${2:-} =~ ^([0-9]+)x([0-9]+)$ ]]; then
    width=${BASH_REMATCH[1]} height=${BASH_REMATCH[2]}
    shift 2
fi
compositor=${1:-}
shift $(($# > 0))
if [ $# -eq 0 ] || ! [[ $compositor =~ ^(mutter|kwin)$ ]]; then
    echo "usage: on_nested.sh [--size WIDTHxHEIGHT] mutter|kwin COMMAND..." >&2
    exit 2
fi
[ -n "${DISPLAY:-}" ] || die "$compositor runs nested in an X display (run this under xvfb-run -a)."
[ -n "${DBUS_SESSION_BUS_ADDRESS:-}" ] || die "$compositor needs a session bus (run this under dbus-run-session)."

runtime=$(private_runtime_dir) || die "cannot make a runtime folder"
socket="tarvik-$$-$RANDOM"
pid=
finish() {
    if [ -n "$pid" ]; then
        # Mutter ends on SIGINT; SIGTERM leaves it running.
        kill -INT "$pid" 2>/dev/null
        end_processes "$pid"
    fi
    rm -rf "$runtime"
}
trap finish EXIT

mkdir "$runtime/config"
case $compositor in
mutter)
    command -v mutter >/dev/null || die "mutter is not installed (make test installs it)."
    XDG_RUNTIME_DIR=$runtime XDG_CONFIG_HOME=$runtime/config GSETTINGS_BACKEND=memory \
        MUTTER_DEBUG_DUMMY_MODE_SPECS="${width}x$height" MUTTER_VERBOSE=1 MUTTER_DEBUG=geometry \
        mutter --wayland --nested --no-x11 --wayland-display="$socket" >"$runtime/log" 2>&1 &
    ;;
kwin)
    command -v kwin_wayland >/dev/null || die "kwin_wayland is not installed (make test installs it)."
    # kwin_wayland carries the file capability cap_sys_resource, and a container
    # without that capability refuses to start it; a copy of it has none.
    cp "$(command -v kwin_wayland)" "$runtime/kwin_wayland" || die "cannot copy kwin_wayland"
    XDG_RUNTIME_DIR=$runtime XDG_CONFIG_HOME=$runtime/config \
        "$runtime/kwin_wayland" --x11-display "$DISPLAY" --socket "$socket" --width "$width" --height "$height" \
        >"$runtime/log" 2>&1 &
    ;;
esac
pid=$!
wait_compositor "$pid" "$runtime/$socket" "$runtime/log" "$compositor"
# Its window is found by its _NET_WM_PID, which both set; neither sets a WM_CLASS, and
# their window names differ (KWin's names the socket).
TARVIK_COMPOSITOR_WINDOW=$(wait_window 20 --pid "$pid") ||
    die "the window of $compositor did not appear on the X display"
export TARVIK_COMPOSITOR_WINDOW TARVIK_COMPOSITOR_LOG=$runtime/log
enter_nested "$TARVIK_COMPOSITOR_WINDOW"

export XDG_RUNTIME_DIR=$runtime WAYLAND_DISPLAY=$socket QT_QPA_PLATFORM=wayland
# The command's status is this script's.
"$@"
