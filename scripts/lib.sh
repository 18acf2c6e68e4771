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
#   as_root COMMAND...             runs COMMAND as root: as it is when run by root,
#                                  else through sudo
#   end_processes PID...           ends the processes with these ids: TERM, then KILL
#                                  for any still there five seconds later
#   pids_with_marker MARKER        prints the ids of the processes whose environment
#                                  holds MARKER (NAME=VALUE), one a line
#   program_of PID                 prints the program that the command line of the
#                                  process PID starts (its first word)
#   die MESSAGE...                 prints "FAIL: MESSAGE" on standard error ("FAIL
#                                  (SCOPE): MESSAGE" where the script has set
#                                  fail_scope) and ends the script with status 1
#   fail MESSAGE...                prints the same, adds one to failures and returns
#                                  0, so that the checks after it still run: for a
#                                  script that counts its failures and ends with a
#                                  failing status when failures is above 0
#   window_geometry WINDOW         prints "X Y WIDTH HEIGHT" of the X window WINDOW on
#                                  the screen
#   private_runtime_dir            makes and prints a new runtime folder
#                                  (XDG_RUNTIME_DIR) for a compositor, open to its
#                                  owner only
#   wait_compositor PID SOCKET LOG NAME
#                                  waits up to 20 s until the compositor NAME, process
#                                  PID, has made its socket SOCKET (a path); ends the
#                                  script (die) with its LOG when it ends or the time
#                                  is up
#   enter_nested WINDOW            moves the X pointer into WINDOW, the X window of a
#                                  nested compositor, from outside it, which the
#                                  compositor needs before it follows the pointer
#   click_play WINDOW              presses "WŁĄCZ" of the launcher window WINDOW with
#                                  the real pointer
# and for screenshots (ImageMagick):
#   pixel IMAGE X Y                prints the colour of one pixel of IMAGE as #rrggbb
#   launcher_screenshots WINDOW LIGHT DARK
#                                  the launcher window WINDOW into the picture LIGHT,
#                                  then, after a real click on "SETTINGS", into DARK;
#                                  fails unless its right panel shows the light and the
#                                  dark theme's colour
#   cipher_screenshot WINDOW FILE PUT...
#                                  the cipher window WINDOW into the picture FILE after
#                                  encrypting the README's message with the plugboard
#                                  AB CD EF and the start setting; the command PUT...,
#                                  given the message as one more argument, puts it into
#                                  "Wejście:", which has the keyboard focus
#   paste_text TEXT                TEXT into the focused widget through the clipboard
#                                  (xclip), the pasting program's pid added to
#                                  paste_pids for the caller to end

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

as_root() {
    if [ "$(id -u)" -eq 0 ]; then
        "$@"
    else
        sudo "$@"
    fi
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

pids_with_marker() {
    local environ pid
    for environ in /proc/[0-9]*/environ; do
        pid=${environ#/proc/}
        pid=${pid%/environ}
        # A process may end while it is read: its files are then gone.
        tr '\0' '\n' 2>/dev/null <"$environ" | grep -qxF "$1" && echo "$pid"
    done
    return 0
}

program_of() {
    tr '\0' '\n' 2>/dev/null <"/proc/$1/cmdline" | head -n 1
}

die() {
    echo "FAIL${fail_scope:+ ($fail_scope)}: $*" >&2
    exit 1
}

fail() {
    echo "FAIL${fail_scope:+ ($fail_scope)}: $*" >&2
    failures=$((${failures:-0} + 1))
    return 0
}

window_geometry() {
    local geometry
    geometry=$(xdotool getwindowgeometry --shell "$1") || return 1
    awk -F= '{ value[$1] = $2 } END { print value["X"], value["Y"], value["WIDTH"], value["HEIGHT"] }' <<<"$geometry"
}

private_runtime_dir() {
    local runtime
    runtime=$(mktemp -d "${TMPDIR:-/tmp}/tarvik-compositor.XXXXXX") || return 1
    chmod 700 "$runtime"
    echo "$runtime"
}

wait_compositor() {
    local pid=$1 socket=$2 log=$3 name=$4 deadline=$((SECONDS + 20))
    until [ -S "$socket" ]; do
        if ! kill -0 "$pid" 2>/dev/null || [ "$SECONDS" -ge "$deadline" ]; then
            die "$name did not start; its log:"$'\n'"$(cat "$log")"
        fi
        sleep 0.1
    done
}

enter_nested() {
    xdotool mousemove 0 0 mousemove --window "$1" 1 1 || die "cannot move the pointer into the window $1"
    xdotool mousemove "$(xdotool getdisplaygeometry | cut -d' ' -f1)" 0 mousemove --window "$1" 1 1
}

click_play() {
    # "WŁĄCZ" stands centred in the right panel under the 420 x 260 picture, from
    # y = 310 down; x = 470 lies on it whatever width the left panel's font gives.
    xdotool mousemove --window "$1" 470 340 || die "cannot move the pointer"
    sleep 0.3
    xdotool click 1 || die "cannot click"
}

pixel() {
    convert "$1" -format "%[hex:p{$2,$3}]" info: | cut -c1-6 | sed 's/^/#/' | tr 'A-F' 'a-f'
}

launcher_screenshots() {
    local window=$1 light=$2 dark=$3 light_colour dark_colour
    # The pointer stays off the window, so that no element shows its hover colour.
    xdotool mousemove 1200 1000
    sleep 2
    import -window "$window" "$light"
    # SETTINGS stands centred in the left panel, under the status line.
    xdotool mousemove --window "$window" 110 174 click 1
    xdotool mousemove 1200 1000
    sleep 1
    import -window "$window" "$dark"
    light_colour=$(pixel "$light" 710 390)
    dark_colour=$(pixel "$dark" 710 390)
    echo "right panel: light $light_colour, dark $dark_colour"
    if [ "$light_colour" != "#d0d0d0" ] || [ "$dark_colour" != "#2b2b2b" ]; then
        echo "The themes did not come out as expected (is SETTINGS where the click went?)" >&2
        return 1
    fi
}

# Pasted, not typed: xdotool types the Polish letters through modifiers or spare keys,
# and now and then one of them is lost (under Wine, always).
paste_pids=()
paste_text() {
    printf '%s' "$1" | xclip -selection clipboard -quiet 2>/dev/null &
    paste_pids+=($!)
    sleep 0.5
    xdotool key ctrl+v
}

cipher_screenshot() {
    local window=$1 file=$2 height
    shift 2
    sleep 2
    xdotool windowfocus --sync "$window"
    # The focus starts in the left rotor field; four tabs lead to the plugboard field and
    # one more to the input area.
    xdotool key --window "$window" Tab Tab Tab Tab
    xdotool type --delay 40 "AB CD EF"
    xdotool key Tab
    "$@" "Spotkanie o północy przy moście"
    # "Szyfruj / Odszyfruj" is the first button of the bottom row.
    read -r _ _ _ height < <(window_geometry "$window")
    xdotool mousemove --window "$window" 40 $((height - 17)) click 1
    xdotool mousemove 1200 1000
    sleep 1
    import -window "$window" "$file"
}
