# shellcheck shell=bash
# Sourced by the project's scripts and shell tests: the pieces they share.
#   on_virtual_display CMD...      runs CMD under a virtual X display of its own
#                                  (xvfb-run -a, one 1280x1024 screen, 24 bits)
#   rerun_on_virtual_display "$0" ARGS...
#                                  runs the calling script anew on a virtual display
#                                  of its own, once; returns at once in that run
#   wait_window SECONDS SEARCH...  prints the id of the first visible window that
#                                  `xdotool search SEARCH...` finds (--name PATTERN,
#                                  --pid PID), waiting up to SECONDS; fails without one
#   need_built PATH [HOW]          ends the script with status 1 and a message when
#                                  PATH, a program or folder of a build, is missing;
#                                  HOW says how to make it (default "make build")
#   end_processes PID...           ends the processes with these ids: TERM, then KILL
#                                  for any still there five seconds later

on_virtual_display() {
    xvfb-run -a -s "-screen 0 1280x1024x24" "$@"
}

rerun_on_virtual_display() {
    [ -z "${TARVIK_VIRTUAL_DISPLAY:-}" ] || return 0
    export TARVIK_VIRTUAL_DISPLAY=1
    local status=0
    on_virtual_display bash "$@" || status=$?
    exit "$status"
}

wait_window() {
    local seconds=$1 deadline window
    shift
    deadline=$((SECONDS + seconds))
    # xdotool gives up with an X error when a window vanishes in the middle of its
    # search (Wine makes and drops many while it starts): then it searches again.
    while [ "$SECONDS" -lt "$deadline" ]; do
        window=$(timeout "$((deadline - SECONDS))" xdotool search --sync --onlyvisible "$@" 2>/dev/null | head -n 1) || true
        [ -n "$window" ] && { echo "$window"; return 0; }
        sleep 0.1
    done
    return 1
}

need_built() {
    [ -e "$1" ] && return 0
    echo "Not built yet: $1 is missing (${2:-make build})." >&2
    exit 1
}

end_processes() {
    local pid left=("$@")
    [ ${#left[@]} -gt 0 ] || return 0
    kill "${left[@]}" 2>/dev/null
    for _ in $(seq 50); do
        left=()
        for pid in "$@"; do
            kill -0 "$pid" 2>/dev/null && left+=("$pid")
        done
        [ ${#left[@]} -gt 0 ] || return 0
        sleep 0.1
    done
    kill -9 "${left[@]}" 2>/dev/null
    return 0
}
