#!/usr/bin/env bash
# The real tarvik with a home folder of its own, its key saved and loaded again
# through the real file dialogs, driven with real keys and read over the
# accessibility bus: afterwards nothing under the home folder has changed but the
# key file. A record that another run of a Qt program has left of its folders is
# not shown by the dialog either.
# Usage (ctest runs it so): xvfb-run -a dbus-run-session -- bash no_traces_e2e.sh <build dir>
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../../scripts/lib.sh
source "$here/../../scripts/lib.sh"

build=${1:?usage: no_traces_e2e.sh <build dir>}
cipher_title='Tarvik – koder/dekoder'
probe=("/usr/bin/python3" "$here/atspi_probe.py")

[ -n "${DISPLAY:-}" ] || die "no X display; run this under xvfb-run -a"
[ -n "${DBUS_SESSION_BUS_ADDRESS:-}" ] || die "no session bus; run this under dbus-run-session"
need_built "$build/data/tarvik.exe"
program=$(cd "$build/data" && pwd)/tarvik.exe

# The checks after a failure still run, and the script ends with status 1 after them.
failures=0
root=$(mktemp -d)
started=()
trap 'end_processes "${started[@]}"; rm -rf "$root"' EXIT
home=$root/home
keys=$home/klucze
key=$keys/klucz.txt
# Folders a user has: those that the dialog's defaults and Qt's settings name.
mkdir -p "$keys" "$home/.config" "$home/.cache" "$home/.local/share"
mkdir -m 700 "$root/run"

# Qt's bridge joins the accessibility bus only when the bus is up as the program starts.
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
"${probe[@]}" apps >/dev/null || fail "the accessibility bus does not answer"

# Every file and folder under the home folder: type, mode, size, modification time,
# the hash of its content, path.
snapshot() {
    (cd "$home" && find . -printf '%y %m %s %T@ %p\n' | sort -k5 | while read -r type mode size time path; do
        hash=-
        [ "$type" = f ] && hash=$(sha256sum <"$path" | cut -d' ' -f1)
        echo "$type $mode $size $time $hash $path"
    done)
}

# The one change a key export may make: the key file, and the modification time of
# its folder, where it was created.
without_key_file() {
    grep -vF " ./klucze/klucz.txt" | sed 's|^\(d [0-7]* [0-9]*\) [0-9.]* \(- \./klucze\)$|\1 \2|'
}

# Runs the real program with the home folder and no other place for its settings,
# data and cache, and sets cipher_pid and cipher_window.
start_cipher() {
    cd "$keys" || fail "cannot enter $keys"
    env -u XDG_CONFIG_HOME -u XDG_CACHE_HOME -u XDG_DATA_HOME -u XDG_STATE_HOME \
        HOME="$home" XDG_RUNTIME_DIR="$root/run" QT_QPA_PLATFORM=xcb "$program" &
    cipher_pid=$!
    started+=("$cipher_pid")
    cipher_window=$(wait_window 20 --all --pid "$cipher_pid" --name 'koder/dekoder') || fail "no cipher window appeared"
    sleep 1
}

end_cipher() {
    end_processes "$cipher_pid"
    wait "$cipher_pid" 2>/dev/null
}

# Presses the button of the cipher window with the pointer and prints the id of the
# file dialog that opens.
open_dialog() {
    local button=$1 x y w h dialog
    read -r x y w h < <("${probe[@]}" box tarvik "$cipher_title" "$button") || fail "no button '$button'"
    xdotool mousemove --window "$cipher_window" $((x + w / 2)) $((y + h / 2)) click 1 || fail "cannot click '$button'"
    for _ in $(seq 100); do
        dialog=$(xdotool search --onlyvisible --pid "$cipher_pid" 2>/dev/null | grep -vx "$cipher_window" | head -n 1)
        [ -n "$dialog" ] && { echo "$dialog"; return 0; }
        sleep 0.1
    done
    fail "no file dialog opened after a click on '$button'"
}

# Types the key file's path into the dialog's file name field, which has the
# keyboard focus, and confirms; a Return may first close the field's completion list.
choose_key() {
    local dialog=$1
    timeout 10 xdotool windowfocus --sync "$dialog" || fail "cannot give the file dialog the keyboard"
    xdotool type --delay 30 "$key" || fail "cannot type into the file dialog"
    for _ in 1 2 3; do
        sleep 0.5
        xdotool key Return
        sleep 0.5
        xdotool search --onlyvisible --pid "$cipher_pid" 2>/dev/null | grep -qx "$dialog" || return 0
    done
    fail "the file dialog did not close after the file name and Return"
}

# Waits for the information box TITLE and closes it with Return.
close_box() {
    local title=$1 box
    box=$(wait_window 10 --all --pid "$cipher_pid" --name "^$title\$") || fail "no box '$title' appeared"
    timeout 10 xdotool windowfocus --sync "$box" || fail "cannot give the box '$title' the keyboard"
    sleep 0.5
    xdotool key Return
    for _ in $(seq 50); do
        xdotool search --onlyvisible --all --pid "$cipher_pid" --name "^$title\$" >/dev/null 2>&1 || return 0
        sleep 0.1
    done

    fail "the box '$title' did not close"
}

# One run: "Eksport klucza" into the key folder, then "Import klucza" from there.
before=$(snapshot)
start_cipher
choose_key "$(open_dialog 'Eksport klucza')"
close_box Eksport
[ "$(head -c 100 "$key" | sed -n 2p)" = "ROTORy: I II III" ] || fail "the export wrote no key file at $key"
choose_key "$(open_dialog 'Import klucza')"
close_box Import
end_cipher
echo "PASS: a key exported to $key and imported from there through the file dialogs"

changes=$(diff <(echo "$before" | without_key_file) <(snapshot | without_key_file))
if [ -z "$changes" ]; then
    echo "PASS: nothing under the home folder changed but the key file"
else
    echo "$changes"
    find "$home" -name '*.conf' -exec sh -c 'echo "--- $1"; cat "$1"' _ {} \;
    fail "the run changed the home folder beyond the key file"
fi

# A record that Qt's file dialog of another program keeps in the user's settings:
# its last folder, its history and its sidebar, here a folder outside the home folder.
other=$root/cudzy-folder
mkdir "$other"
printf '[FileDialog]\nhistory=file://%s\nlastVisited=file://%s\nshortcuts=file:, file://%s\nsidebarWidth=120\n' \
    "$other" "$other" "$other" >"$home/.config/QtProject.conf"
before=$(snapshot)
start_cipher
dialog=$(open_dialog 'Eksport klucza')
title=$(xdotool getwindowname "$dialog")
# Once the dialog lists the key folder, its sidebar names the home folder, as Qt's
# default sidebar does, and nothing of the record.
deadline=$((SECONDS + 20))
until names=$("${probe[@]}" names tarvik "$title") && grep -qxF klucz.txt <<<"$names"; do
    [ "$SECONDS" -lt "$deadline" ] || break
    sleep 0.2
done
if ! grep -qxF klucz.txt <<<"$names"; then
    fail "the dialog '$title' does not list the key folder: $(paste -sd, <<<"$names")"
elif ! grep -qxF "$(basename "$home")" <<<"$names" || grep -qF cudzy-folder <<<"$names"; then
    fail "the dialog '$title' shows the places of another program's record: $(paste -sd, <<<"$names")"
else
    echo "PASS: the dialog shows the default places and nothing of the folders that Qt's settings record"
fi
# Cancelled, the dialog goes as it goes in use, and Qt writes its settings then.
timeout 10 xdotool windowfocus --sync "$dialog" || fail "cannot give the file dialog the keyboard"
xdotool key Escape
for _ in $(seq 50); do
    xdotool search --onlyvisible --pid "$cipher_pid" 2>/dev/null | grep -qx "$dialog" || break
    sleep 0.1
done
xdotool search --onlyvisible --pid "$cipher_pid" 2>/dev/null | grep -qx "$dialog" && fail "the file dialog did not close on Escape"
end_cipher
if [ "$(snapshot)" = "$before" ]; then
    echo "PASS: the second run changed nothing under the home folder"
else
    fail "the second run changed the home folder"
fi
exit $((failures > 0))
