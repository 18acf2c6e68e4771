#!/usr/bin/env bash
# The programs under a real window manager and a real compositor, driven with the
# real pointer and keys, and read over the accessibility bus as a screen reader does.
#   openbox: the launcher starts data/tarvik.exe under openbox on X; both programs'
#            WM_CLASS, the cipher program's name on the accessibility bus, the daily
#            key window transient for the cipher window, and the cipher window taking
#            typing while the key window is open.
#   weston:  data/tarvik.exe on a weston nested in the X display, natively on Wayland:
#            its app id and its name on the bus, and the cipher window taking typing
#            after a click while the key window is open.
# Usage (ctest runs it so): xvfb-run -a dbus-run-session -- bash wm_e2e.sh openbox|weston <build dir>
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../../scripts/lib.sh
source "$here/../../scripts/lib.sh"

mode=${1:?usage: wm_e2e.sh openbox|weston <build dir>}
build=${2:?usage: wm_e2e.sh openbox|weston <build dir>}
cipher_title='Tarvik – koder/dekoder'
probe=("/usr/bin/python3" "$here/atspi_probe.py")

# The failures and the passes name the mode.
fail_scope=$mode
pass() {
    echo "PASS ($mode): $*"
}

[ -n "${DISPLAY:-}" ] || die "no X display; run this under xvfb-run -a"
[ -n "${DBUS_SESSION_BUS_ADDRESS:-}" ] || die "no session bus; run this under dbus-run-session"
need_built "$build/tarvik_launcher"
need_built "$build/data/tarvik.exe"
build=$(cd "$build" && pwd)

if [ "$mode" = weston ]; then
    exec bash "$here/../support/on_weston.sh" --nested bash "$0" weston-client "$build"
fi

started=()
trap 'end_processes "${started[@]}"' EXIT

# Qt's bridge joins the accessibility bus only when the bus is up as the program starts.
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
"${probe[@]}" apps >/dev/null || die "the accessibility bus does not answer"

# The programs' name on the accessibility bus, which screen readers announce.
expect_bus_name() {
    local name=$1 deadline=$((SECONDS + 20))
    until "${probe[@]}" apps | grep -qxF "$name"; do
        [ "$SECONDS" -lt "$deadline" ] ||
            die "no application named '$name' on the accessibility bus; there are: $("${probe[@]}" apps | paste -sd,)"
        sleep 0.1
    done
    pass "the accessibility bus names the program '$name'"
}

# Waits until the text area holds the text.
expect_text() {
    local area=$1 want=$2 how=$3 got deadline=$((SECONDS + 10))
    while :; do
        got=$("${probe[@]}" text tarvik "$cipher_title" "$area") || die "cannot read '$area'"
        [ "$got" = "$want" ] && break
        [ "$SECONDS" -lt "$deadline" ] || die "$how: '$area' holds '$got', not '$want'"
        sleep 0.1
    done
    pass "$how: the cipher window took the typing ('$got')"
}

# A point of the area X Y WIDTH HEIGHT outside the rectangle X1 Y1 X2 Y2, near its
# corners or its middle; fails when there is none of those.
uncovered_point() {
    local ax=$1 ay=$2 aw=$3 ah=$4 x1=$5 y1=$6 x2=$7 y2=$8 px py
    for px in $((ax + 5)) $((ax + aw / 2)) $((ax + aw - 5)); do
        for py in $((ay + 5)) $((ay + ah / 2)) $((ay + ah - 5)); do
            if ! ((px >= x1 && px < x2 && py >= y1 && py < y2)); then
                echo "$px $py"
                return 0
            fi
        done
    done
    return 1
}

# Clicks a point of "Wejście:" or else of "Wyjście:" that the key window, X1 Y1 X2 Y2,
# does not cover (the key window is narrower than both areas together), types a b c
# and waits for the text there. The cipher window's content lies at OX OY of the
# screen, or of the window WINDOW when one is given.
click_and_type() {
    local ox=$1 oy=$2 x1=$3 y1=$4 x2=$5 y2=$6 window=${7:-} area x y w h cx cy
    for area in 'Wejście:' 'Wyjście:'; do
        read -r x y w h < <("${probe[@]}" box tarvik "$cipher_title" "$area") || die "no area '$area'"
        read -r cx cy < <(uncovered_point $((ox + x)) $((oy + y)) "$w" "$h" "$x1" "$y1" "$x2" "$y2") && break
    done
    [ -n "${cx:-}" ] || die "'Klucz dzienny' covers both text areas"
    xdotool mousemove ${window:+--window "$window"} "$cx" "$cy" click 1 || die "cannot click '$area'"
    xdotool type --delay 50 'abc' || die "cannot type"
    expect_text "$area" abc "a click on '$area' while 'Klucz dzienny' is open, then keys a b c"
}

expect_wm_class() {
    local window=$1 want=$2 got
    got=$(xprop -id "$window" WM_CLASS) || die "cannot read WM_CLASS of window $window"
    got=${got#*= }
    [ "$got" = "$want" ] || die "WM_CLASS of '$(xdotool getwindowname "$window")' is $got, not $want"
    pass "WM_CLASS of '$(xdotool getwindowname "$window")' is $got"
}

run_openbox() {
    openbox --sm-disable >/tmp/tarvik-openbox-$$.log 2>&1 &
    started+=($!)
    local deadline=$((SECONDS + 20))
    until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; do
        if ! kill -0 "${started[0]}" 2>/dev/null || [ "$SECONDS" -ge "$deadline" ]; then
            cat /tmp/tarvik-openbox-$$.log >&2
            rm -f /tmp/tarvik-openbox-$$.log
            die "openbox did not start"
        fi
        sleep 0.1
    done
    rm -f /tmp/tarvik-openbox-$$.log

    cd "$build" || die "cannot enter $build"
    ./tarvik_launcher &
    started+=($!)
    local launcher cipher key cipher_pid
    launcher=$(wait_window 20 --name '^Tarvik Launcher$') || die "no launcher window appeared"
    expect_wm_class "$launcher" '"tarvik_launcher", "tarvik_launcher"'
    sleep 1
    click_play "$launcher"
    cipher=$(wait_window 20 --name 'koder/dekoder') || die "no cipher window appeared after WŁĄCZ"
    cipher_pid=$(xdotool getwindowpid "$cipher") || die "the cipher window names no process"
    started+=("$cipher_pid")
    [ "$(readlink "/proc/$cipher_pid/exe")" = "$build/data/tarvik.exe" ] ||
        die "the cipher window is not data/tarvik.exe but $(readlink "/proc/$cipher_pid/exe")"
    expect_wm_class "$cipher" '"tarvik", "tarvik"'
    expect_bus_name tarvik

    local x y w h
    read -r x y w h < <("${probe[@]}" box tarvik "$cipher_title" 'Generuj klucz dzienny') || die "no key button"
    xdotool mousemove --window "$cipher" $((x + w / 2)) $((y + h / 2)) click 1 || die "cannot click the key button"
    key=$(wait_window 20 --name '^Klucz dzienny$') || die "no window 'Klucz dzienny' appeared"
    local transient
    transient=$(xprop -id "$key" WM_TRANSIENT_FOR 2>/dev/null)
    [ "${transient##*# }" = "$(printf '0x%x' "$cipher")" ] ||
        die "'Klucz dzienny' is not transient for the cipher window ($(printf '0x%x' "$cipher")): ${transient:-no WM_TRANSIENT_FOR}"
    pass "'Klucz dzienny' is transient for the cipher window: $transient; $(xprop -id "$key" _NET_WM_WINDOW_TYPE)"

    # Openbox puts the key window over the middle of the cipher window; its frame is
    # taken as 30 px wide at most.
    local kx ky kw kh cx cy
    read -r x y w h < <(window_geometry "$key") || die "cannot read where 'Klucz dzienny' is"
    kx=$((x - 30)) ky=$((y - 30)) kw=$((x + w + 30)) kh=$((y + h + 30))
    read -r cx cy _ _ < <(window_geometry "$cipher") || die "cannot read where the cipher window is"
    click_and_type "$cx" "$cy" "$kx" "$ky" "$kw" "$kh"
    [ "$(xdotool getactivewindow)" = "$cipher" ] || die "openbox did not make the cipher window the active one"
    wait_window 1 --name '^Klucz dzienny$' >/dev/null || die "'Klucz dzienny' closed"
    pass "the cipher window is active, 'Klucz dzienny' still open"
}

# The scene graph of the weston that on_weston.sh started: "x y x2 y2" of the window.
weston_view() {
    local title=$1 deadline=$((SECONDS + 20)) found
    while :; do
        found=$(weston-debug scene-graph 2>/dev/null | grep -A1 -F "top-level window '$title'")
        [[ $found =~ position:\ \((-?[0-9]+),\ (-?[0-9]+)\)\ -\>\ \((-?[0-9]+),\ (-?[0-9]+)\) ]] && {
            echo "${BASH_REMATCH[1]} ${BASH_REMATCH[2]} ${BASH_REMATCH[3]} ${BASH_REMATCH[4]}"
            return 0
        }
        [ "$SECONDS" -lt "$deadline" ] || return 1
        sleep 0.2
    done
}

run_weston_client() {
    [ -n "${TARVIK_COMPOSITOR_WINDOW:-}" ] || die "not started by on_weston.sh --nested"
    cd "$build" || die "cannot enter $build"
    ./data/tarvik.exe &
    started+=($!)
    local view vx vy vx2 vy2 cw ch side top ox oy
    view=$(weston_view "$cipher_title") || die "weston shows no window '$cipher_title'"
    read -r vx vy vx2 vy2 <<<"$view"
    weston-debug scene-graph 2>/dev/null | grep -qF "top-level window '$cipher_title' of org.example.tarvik," ||
        die "the cipher window's app id is not org.example.tarvik: $(weston-debug scene-graph | grep -F 'top-level window')"
    pass "weston shows '$cipher_title' with the app id org.example.tarvik"
    expect_bus_name tarvik
    read -r cw ch < <("${probe[@]}" size tarvik "$cipher_title") || die "cannot read the cipher window's size"
    # Qt draws the title bar itself: equal borders at the sides and the bottom.
    side=$(((vx2 - vx - cw) / 2))
    top=$((vy2 - vy - ch - side))
    ox=$((vx + side))
    oy=$((vy + top))

    local x y w h
    read -r x y w h < <("${probe[@]}" box tarvik "$cipher_title" 'Generuj klucz dzienny') || die "no key button"
    xdotool mousemove --window "$TARVIK_COMPOSITOR_WINDOW" $((ox + x + w / 2)) $((oy + y + h / 2)) click 1 ||
        die "cannot click the key button"
    local key kx ky kx2 ky2
    key=$(weston_view 'Klucz dzienny') || die "no window 'Klucz dzienny' appeared after the click"
    read -r kx ky kx2 ky2 <<<"$key"
    pass "'Klucz dzienny' is open at ($kx, $ky)"

    click_and_type "$ox" "$oy" "$kx" "$ky" "$kx2" "$ky2" "$TARVIK_COMPOSITOR_WINDOW"
    weston_view 'Klucz dzienny' >/dev/null || die "'Klucz dzienny' closed"
}

case $mode in
openbox) run_openbox ;;
weston-client) run_weston_client ;;
*) die "unknown mode '$mode'" ;;
esac
exit 0
