#!/usr/bin/env bash
# The buttons of Qt's own title bar on Wayland, pressed with the real pointer on each
# window of both programs, on a weston or a mutter nested in the X display: the
# launcher, the cipher window, "Klucz dzienny" and the box "Błąd konfiguracji". After
# each press the pointer passes over the window, so that it draws itself anew; then the
# program must still run (or, after "close" on a program's main window, have ended
# with status 0), with the text typed into "Wejście:" kept, no protocol error on its
# standard error, and, after "maximise" and a second "maximise" that restores it, the
# window back at its size. Each row of the table runs on a compositor of its own.
# Usage (ctest runs it so):
#   xvfb-run -a -s "-screen 0 1600x1200x24" dbus-run-session -- bash title_bar_e2e.sh weston|mutter <build dir>
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../../scripts/lib.sh
source "$here/../../scripts/lib.sh"

# window   button
rows=(
    "launcher minimise"
    "launcher maximise"
    "launcher close"
    "cipher minimise"
    "cipher maximise"
    "cipher close"
    "key minimise"
    "key maximise"
    "key close"
    "box minimise"
    "box maximise"
    "box close"
)

cipher_title='Tarvik – koder/dekoder'
probe=("/usr/bin/python3" "$here/atspi_probe.py")
# Qt's title bar (its "bradient" decoration): 30 px high above the content, 3 px
# borders at the sides and the bottom; its buttons, 18 px wide and 5 px apart, end
# 8 px before the bar's right end (close, maximise, minimise from the right), centred
# in the bar. The distance of each button's middle from the frame's right end:
border=3
bar=30
declare -A button_from_right=([close]=17 [maximise]=40 [minimise]=63)

compositor=${1:?usage: title_bar_e2e.sh weston|mutter <build dir>}
build=${2:?usage: title_bar_e2e.sh weston|mutter <build dir>}

# The whole table: each row on a compositor of its own, one line for each row.
run_table() {
    [ -n "${DISPLAY:-}" ] || die "no X display; run this under xvfb-run -a"
    [ -n "${DBUS_SESSION_BUS_ADDRESS:-}" ] || die "no session bus; run this under dbus-run-session"
    need_built "$build/tarvik_launcher"
    need_built "$build/data/tarvik.exe"
    local nest row passed=0 failed=0
    case $compositor in
    weston) nest=("$here/../support/on_weston.sh" --nested) ;;
    mutter) nest=("$here/../support/on_nested.sh" --size 1400x900 mutter) ;;
    *) die "unknown compositor '$compositor'" ;;
    esac
    for row in "${rows[@]}"; do
        # shellcheck disable=SC2086 # a row is two words
        if bash "${nest[@]}" bash "$0" "$compositor" "$build" row $row; then
            passed=$((passed + 1))
        else
            failed=$((failed + 1))
        fi
    done
    echo "title bar on $compositor: $passed passed, $failed failed"
    [ "$failed" -eq 0 ]
}

# --- one row, run as a client of the compositor ---

started=()
program_log=
window_id=
# The frame of the window last located: x y width height on the compositor's output.
fx=0 fy=0 fw=0 fh=0

content_size() {
    "${probe[@]}" size "$app" "$1"
}

# Mutter's geometry log names each window Wn: the one whose frame, as mutter last
# constrained it, has the size WIDTHxHEIGHT, and the place where mutter last put a
# window Wn.
mutter_window_of_size() {
    awk -v size="$1" 'match($0, /Constraining W[0-9]+ in move from -?[0-9]+,-?[0-9]+ [0-9]+x[0-9]+/) {
        split(substr($0, RSTART, RLENGTH), f, " "); if (f[7] == size) found = f[2] } END { print found }' \
        "$TARVIK_COMPOSITOR_LOG"
}
mutter_place_of() {
    awk -v id="$1" '/Constraining W[0-9]+ in move/ { for (i = 1; i <= NF; i++) if ($i == "Constraining") current = $(i + 1) }
        current == id && /after constrain_partially_onscreen/ { for (i = 1; i <= NF; i++) if ($i == "is") place = $(i + 1) }
        END { sub(",", " ", place); print place }' "$TARVIK_COMPOSITOR_LOG"
}

# Sets fx fy fw fh to the frame of the window TITLE: weston's scene graph tells it;
# mutter's log tells where the window is, and its content size its frame's size.
locate() {
    local title=$1 deadline=$((SECONDS + 20)) found cw ch
    while :; do
        kill -0 "${started[0]}" 2>/dev/null || return 1
        if [ "$compositor" = weston ]; then
            found=$(weston-debug scene-graph 2>/dev/null | grep -A1 -F "top-level window '$title'")
            if [[ $found =~ position:\ \((-?[0-9]+),\ (-?[0-9]+)\)\ -\>\ \((-?[0-9]+),\ (-?[0-9]+)\) ]]; then
                fx=${BASH_REMATCH[1]} fy=${BASH_REMATCH[2]}
                fw=$((BASH_REMATCH[3] - fx)) fh=$((BASH_REMATCH[4] - fy))
                return 0
            fi
        elif read -r cw ch < <(content_size "$title"); then
            fw=$((cw + 2 * border)) fh=$((ch + bar + border))
            [ -n "$window_id" ] || window_id=$(mutter_window_of_size "${fw}x$fh")
            if [ -n "$window_id" ] && read -r fx fy < <(mutter_place_of "$window_id") && [ -n "$fy" ]; then
                return 0
            fi
        fi
        [ "$SECONDS" -lt "$deadline" ] || return 1
        sleep 0.2
    done
}

pointer_to() {
    xdotool mousemove --window "$TARVIK_COMPOSITOR_WINDOW" "$1" "$2"
}

# Clicks the middle of the widget NAME of the window TITLE.
click_widget() {
    local title=$1 name=$2 x y w h
    locate "$title" || die "no window '$title'"
    read -r x y w h < <("${probe[@]}" box "$app" "$title" "$name") || die "no '$name' in '$title'"
    pointer_to $((fx + border + x + w / 2)) $((fy + bar + y + h / 2)) || die "cannot move the pointer"
    xdotool click 1 || die "cannot click '$name'"
}

# The pointer passes over the frame "X Y WIDTH HEIGHT" of the window, on the widgets
# named in hover_names (buttons, which draw themselves anew under the pointer), and
# over the frame's corners and middle.
hover_frame() {
    local x y w h name bx by bw bh px py
    read -r x y w h <<<"$1"
    for name in "${hover_names[@]}"; do
        read -r bx by bw bh < <("${probe[@]}" box "$app" "$title" "$name" 2>/dev/null) || continue
        pointer_to $((x + border + bx + bw / 2)) $((y + bar + by + bh / 2))
        sleep 0.3
    done
    for py in $((y + bar + 10)) $((y + h / 2)) $((y + h - 10)); do
        for px in $((x + 10)) $((x + w / 2)) $((x + w - 10)); do
            pointer_to "$px" "$py"
            sleep 0.1
        done
    done
    sleep 1
}

press() {
    pointer_to $((fx + fw - button_from_right[$1])) $((fy + bar / 2)) || die "cannot move the pointer"
    sleep 0.3
    xdotool click 1 || die "cannot click '$1'"
}

no_protocol_error() {
    if grep -qi 'protocol error\|fatal error' "$program_log"; then
        die "after '$button' on '$title' $(tr '\n' ' ' <"$program_log")"
    fi
}

# Waits until the frame of the window TITLE is not FRAME ("x y width height").
frame_changes_from() {
    local deadline=$((SECONDS + 10))
    while locate "$title" && [ "$fx $fy $fw $fh" = "$1" ]; do
        [ "$SECONDS" -lt "$deadline" ] || return 1
        sleep 0.2
    done
    kill -0 "${started[0]}" 2>/dev/null
}

expect_text_kept() {
    local got
    got=$("${probe[@]}" text tarvik "$cipher_title" 'Wejście:') || die "cannot read 'Wejście:'"
    [ "$got" = abc ] || die "after '$button' on '$title' 'Wejście:' holds '$got', not 'abc'"
}

run_row() {
    window=$1 button=$2
    fail_scope="$compositor, $window, $button"
    trap 'end_processes "${started[@]}"; rm -f "$program_log"' EXIT
    program_log=$(mktemp "${TMPDIR:-/tmp}/tarvik-title-bar.XXXXXX")
    export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
    # Weston shows its on-screen keyboard over the bottom of the screen while a text
    # field of Qt's Wayland input method has the focus, over the cipher window's
    # buttons: Qt's own compose input method in its place.
    export QT_IM_MODULE=compose
    cd "$build" || die "cannot enter $build"
    if [ "$window" = launcher ]; then
        app=tarvik_launcher title='Tarvik Launcher' hover_names=(SETTINGS)
        ./tarvik_launcher 2>"$program_log" &
    else
        app=tarvik title=$cipher_title hover_names=('Szyfruj / Odszyfruj' 'Import klucza')
        ./data/tarvik.exe 2>"$program_log" &
    fi
    started+=($!)
    locate "$title" || die "no window '$title' appeared"
    if [ "$app" = tarvik ]; then
        click_widget "$cipher_title" 'Wejście:'
        xdotool type --delay 50 abc || die "cannot type"
        local deadline=$((SECONDS + 10))
        until [ "$("${probe[@]}" text tarvik "$cipher_title" 'Wejście:')" = abc ]; do
            [ "$SECONDS" -lt "$deadline" ] || die "'Wejście:' did not take the typing"
            sleep 0.2
        done
    fi
    case $window in
    key)
        click_widget "$cipher_title" 'Generuj klucz dzienny'
        title='Klucz dzienny' hover_names=('Klucz dzienny')
        ;;
    box)
        # A plugboard pair of a letter and a digit is a setting that the check refuses.
        click_widget "$cipher_title" 'Plugboard (np. AB CD EF):'
        xdotool type A1 || die "cannot type"
        click_widget "$cipher_title" 'Szyfruj / Odszyfruj'
        title='Błąd konfiguracji' hover_names=(OK)
        ;;
    esac
    window_id=
    locate "$title" || die "no window '$title' appeared"
    sleep 0.5
    local normal_frame="$fx $fy $fw $fh" normal_size size
    normal_size=$(content_size "$title") || die "cannot read the size of '$title'"

    press "$button"
    # Where the window was, so that it draws itself anew wherever the compositor has
    # put it.
    hover_frame "$normal_frame"
    no_protocol_error
    if [ "$button" = maximise ]; then
        frame_changes_from "$normal_frame" || { no_protocol_error; die "'$title' did not change after 'maximise'"; }
        echo "'$title' maximised: frame $fw x $fh at ($fx, $fy), content $(content_size "$title")"
        hover_frame "$fx $fy $fw $fh"
        no_protocol_error
        press maximise
        hover_frame "$fx $fy $fw $fh"
        no_protocol_error
        local deadline=$((SECONDS + 10))
        until size=$(content_size "$title") && [ "$size" = "$normal_size" ]; do
            [ "$SECONDS" -lt "$deadline" ] || die "'$title' is ${size:-gone} after the second 'maximise', not $normal_size"
            sleep 0.2
        done
        hover_frame "$normal_frame"
        no_protocol_error
        echo "'$title' restored: content $size as before"
    fi
    no_protocol_error

    local main_ends='' pid=${started[0]}
    [ "$button" = close ] && [ "$window" != key ] && [ "$window" != box ] && main_ends=1
    if [ -n "$main_ends" ]; then
        local status deadline=$((SECONDS + 10))
        while kill -0 "$pid" 2>/dev/null; do
            [ "$SECONDS" -lt "$deadline" ] || die "the program still runs after 'close' on '$title'"
            sleep 0.2
        done
        wait "$pid"
        status=$?
        [ "$status" -eq 0 ] || die "the program ended with status $status after 'close' on '$title'"
        echo "PASS ($fail_scope): the program ended with status 0"
        return 0
    fi
    kill -0 "$pid" 2>/dev/null || die "the program ended after '$button' on '$title'"
    if [ "$button" = close ]; then
        local deadline=$((SECONDS + 10))
        while "${probe[@]}" windows tarvik | grep -qxF "$title"; do
            [ "$SECONDS" -lt "$deadline" ] || die "'$title' is still open after 'close'"
            sleep 0.2
        done
    fi
    if [ "$app" = tarvik ]; then
        expect_text_kept
        echo "PASS ($fail_scope): the program runs, 'Wejście:' still holds 'abc'"
    else
        content_size "$title" >/dev/null || die "'$title' no longer answers"
        echo "PASS ($fail_scope): the program runs"
    fi
}

if [ "${3:-}" = row ]; then
    run_row "$4" "$5"
else
    run_table
fi
