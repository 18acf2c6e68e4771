#!/usr/bin/env bash
# End to end under Wine, on Wine's real windows platform under a virtual X display,
# each part in a fresh Wine prefix:
#   1. the .zip unpacked into a fresh folder, which must hold the licence texts in
#      licenses\; data\tarvik.exe started on its own from its folder, as a
#      double-click does; then tarvik_launcher.exe from its folder, "WŁĄCZ" pressed
#      with the real pointer and the cipher window awaited; then the same launcher
#      started from another folder that holds a data\tarvik.exe of its own (the
#      launcher tests' stand-in, which records its runs), which must not run;
#   2. the installer run silently (/S) for all users, which must start nothing and
#      install the licence texts too; the uninstall entry's values read back from
#      HKLM and the version details read back from the installer and the installed
#      programs (tests/wine/win_inspect.exe); the installed launcher started through
#      its Start-menu entry and pressed the same way; then the uninstaller run
#      silently, which must leave no file, menu entry or registry key behind;
#   3. the installer run silently only for the user (/S /CurrentUser): into his
#      programs folder, the entry in HKCU and none in HKLM, the entries in his own
#      Start menu; a file of the user's put into the installed folder; the
#      uninstaller, which must remove all that the installer brought and keep the
#      user's file;
#   4. the installer refusing a folder that holds a user's files (his own qt.conf),
#      for all users and only for him: it fails, writes nothing and keeps the file;
#   5. the installer run as a user runs it, for all users into C:\Tarvik (given
#      with /D=), with Enter on each page: each page's texts read back from its
#      window (win_inspect.exe) before the key; the folder refused while it holds
#      a file of the user's, taken once he has removed it; the details telling that
#      the folder got Program Files' rights; the finish page's checked "Uruchom Tarvik
#      Launcher" must start the installed launcher through Explorer, not as a child
#      of the installer, and the launcher is pressed the same way.
# Usage: tests/wine/e2e_wine.sh [build folder]   (default build-windows; make windows first)
set -uo pipefail

here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../../scripts/lib.sh
source "$here/../../scripts/lib.sh"
build=${1:-build-windows}
need_built "$build" "make windows"
build=$(cd "$build" && pwd)
zips=("$build"/Tarvik-*-windows-x64.zip)
setups=("$build"/Tarvik-*-setup.exe)
inspect_tool=$build/tests/wine/win_inspect.exe
planted_program=$build/tests/launcher/program_path_test_folder/stand_in_planted.exe
need_built "${zips[0]}" "make windows"
need_built "$planted_program" "make windows"
need_built "${setups[0]}" "make windows"
need_built "$inspect_tool" "make windows"
if [ ${#zips[@]} -ne 1 ] || [ ${#setups[@]} -ne 1 ]; then
    echo "FAIL: more than one Tarvik-*-windows-x64.zip or Tarvik-*-setup.exe in $build" >&2
    exit 1
fi
version=${setups[0]##*/Tarvik-}
version=${version%-setup.exe}
rerun_on_virtual_display "$0" "$build"

WINE_SCRATCH=$(mktemp -d)
# shellcheck source=../../scripts/wine_env.sh
source "$here/../../scripts/wine_env.sh"
cipher_title='Tarvik – koder/dekoder'
pids=()
prefixes=()

end_all() {
    local prefix
    end_processes "${pids[@]}"
    for prefix in "${prefixes[@]}"; do
        WINEPREFIX=$prefix wine_end
    done
    rm -rf "$WINE_SCRATCH"
}
trap end_all EXIT

new_prefix() {
    prefixes+=("$WINE_SCRATCH/$1")
    wine_prefix "$WINE_SCRATCH/$1" || die "no Wine prefix"
}

# The process of a window: Wine gives each window its Unix process id. Called in a
# command substitution, so the caller keeps the id in pids to be ended.
window_pid() {
    xdotool getwindowpid "$1" 2>/dev/null
}

# Presses "WŁĄCZ" in the launcher window $1 with the real pointer and checks that the
# cipher window opens as a process of its own, the launcher staying open.
press_and_expect_cipher() {
    local launcher_window=$1 launcher_pid=$2 cipher_window cipher_pid name
    # Let the window settle before the pointer comes.
    sleep 1
    click_play "$launcher_window"
    cipher_window=$(wait_window 30 --name 'koder/dekoder') || die "no window titled '$cipher_title' within 30 s of the click"
    name=$(xdotool getwindowname "$cipher_window")
    [ "$name" = "$cipher_title" ] || die "the window that appeared is titled '$name'"
    cipher_pid=$(window_pid "$cipher_window") || die "the cipher window names no process"
    pids+=("$cipher_pid")
    [ "$cipher_pid" != "$launcher_pid" ] || die "the cipher window is not a process of its own"
    kill -0 "$launcher_pid" 2>/dev/null || die "the launcher did not stay open after the start"
    echo "  the click on WŁĄCZ started the cipher window (pid $cipher_pid)"
    kill "$cipher_pid"
}

# What win_inspect.exe tells of a file or a window (see there).
inspect() {
    timeout 60 "$WINE" "$inspect_tool" "$@" 2>&1 | tr -d '\r'
}

# The processes of tarvik_launcher.exe in this prefix.
prefix_launchers() {
    local pid
    for pid in $(pids_with_marker "WINEPREFIX=$WINEPREFIX"); do
        program_of "$pid" | grep -qi '[\\]tarvik_launcher[.]exe$' && echo "$pid"
    done
    return 0
}

# Checks the version details of the Windows file $1 (FileDescription $2,
# OriginalFilename $3, InternalName $4), as Explorer's Properties show them.
check_version() {
    local file=$1 details line numbers=$version
    while [ "$(tr -cd . <<<"$numbers" | wc -c)" -lt 3 ]; do numbers+=.0; done
    details=$(inspect version "$file") || die "no version details in $file: $details"
    grep -qx 'Translation=0415[0-9a-f]\{4\}' <<<"$details" || die "the version details of $file are not Polish: $details"
    for line in "ProductName=Tarvik" "ProductVersion=$version" "FileVersion=$version" "CompanyName=Tarvik" \
        "LegalCopyright=© 2026 Tarvik" "fixed.FileVersion=$numbers" "fixed.ProductVersion=$numbers" \
        "FileDescription=$2" "OriginalFilename=$3" "InternalName=$4"; do
        grep -qxF "$line" <<<"$details" || die "the version details of $file lack '$line': $details"
    done
}

# Checks that the folder $1, made by the $2, holds the licence texts of what it brings
# besides Tarvik: Qt (LGPL 3, which builds on the GPL 3) with the Debian copyright
# files of its libraries and of its Polish texts, and the compiler's runtime libraries.
check_licences() {
    local file phrase
    while IFS='|' read -r file phrase; do
        grep -qF "$phrase" "$1/licenses/$file" 2>/dev/null || die "the $2's licenses\\$file is not there or lacks '$phrase'"
    done <<'LICENCES'
LGPL-3|GNU LESSER GENERAL PUBLIC LICENSE
GPL-3|GNU GENERAL PUBLIC LICENSE
Qt-copyright.txt|Upstream-Name: qtbase-everywhere-src
Qt-translations-copyright.txt|Upstream-Name: qttranslations-everywhere-src
mingw-w64-copyright.txt|Upstream-Name: mingw-w64
gcc-mingw-w64-copyright.txt|GCC RUNTIME LIBRARY EXCEPTION
LICENCES
    echo "  the $2 brings the licences of Qt and of the compiler's runtime"
}

# Waits up to 60 s until the installer's window shows every line given (as
# win_inspect.exe prints them) and keeps what it shows in $page.
setup_title="Instalator Tarvik $version"
wait_page() {
    local deadline=$((SECONDS + 60)) line missing
    while :; do
        page=$(inspect window "$setup_title")
        missing=
        for line in "$@"; do
            grep -qxF "$line" <<<"$page" || { missing=$line; break; }
        done
        [ -z "$missing" ] && break
        [ "$SECONDS" -lt "$deadline" ] || die "the installer did not show '$missing' within 60 s; it shows: $page"
        sleep 0.2
    done
    ! grep -q Nullsoft <<<"$page" || die "the installer names Nullsoft: $page"
}

uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Tarvik'
user_uninstall_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Tarvik'

# Reads the registry key $1 into $entry, until it can be, for up to 30 s: reg.exe
# failed once right after the installer ended, with the entry there at the next read.
read_entry() {
    local deadline=$((SECONDS + 30))
    until entry=$(timeout 60 "$WINE" reg query "$1" 2>&1 | tr -d '\r'); do
        [ "$SECONDS" -lt "$deadline" ] || die "no uninstall entry $1 in the registry: $entry"
        sleep 0.5
    done
}

# Checks the values of the uninstall entry in $entry for the install in the folder $1.
check_entry() {
    local name expected value
    while IFS='|' read -r name expected; do
        value=$(sed -n "s/^ *$name  *\(REG_[A-Z]*\)  *\(.*\)$/\1 \2/p" <<<"$entry")
        [ "$value" = "$expected" ] || die "the uninstall entry's $name is '$value', not '$expected': $entry"
    done <<ENTRY
DisplayName|REG_SZ Tarvik
DisplayVersion|REG_SZ $version
Publisher|REG_SZ Tarvik
DisplayIcon|REG_SZ $1\\tarvik_launcher.exe
InstallLocation|REG_SZ $1
UninstallString|REG_SZ "$1\\uninstall.exe"
QuietUninstallString|REG_SZ "$1\\uninstall.exe" /S
ENTRY
}

# Checks that the registry holds no key $1 after $2.
no_entry() {
    ! timeout 60 "$WINE" reg query "$1" >/dev/null 2>&1 || die "$2 left the registry key $1"
}

# Waits up to 30 s until the folder $1 is gone: the uninstaller works from a copy of
# itself, which goes on after it returns.
wait_gone() {
    for _ in $(seq 150); do
        [ -e "$1" ] || break
        sleep 0.2
    done
}

echo "1. $(basename "${zips[0]}") in a fresh folder"
new_prefix zip-prefix
mkdir "$WINE_SCRATCH/unzipped"
(cd "$WINE_SCRATCH/unzipped" && cmake -E tar xf "${zips[0]}") || die "cannot unpack ${zips[0]}"
dist=$(find "$WINE_SCRATCH/unzipped" -mindepth 1 -maxdepth 1 -type d | head -n 1)
[[ -f $dist/tarvik_launcher.exe && -f $dist/data/tarvik.exe ]] || die "the .zip lacks the programs"
check_licences "$dist" .zip

(cd "$dist/data" && exec "$WINE" tarvik.exe) &
pids+=($!)
alone_pid=$!
window=$(wait_window 30 --name 'koder/dekoder') || die "data\\tarvik.exe started on its own showed no window"
[ "$(xdotool getwindowname "$window")" = "$cipher_title" ] || die "data\\tarvik.exe shows a wrong title"
printf '  %s\n' 'data\tarvik.exe started on its own'
end_processes "$alone_pid"

(cd "$dist" && exec "$WINE" tarvik_launcher.exe) &
launcher_pid=$!
pids+=("$launcher_pid")
window=$(wait_window 30 --name '^Tarvik Launcher$') || die "no window titled 'Tarvik Launcher' appeared"
press_and_expect_cipher "$window" "$launcher_pid"
end_processes "$launcher_pid"

# A folder with a program planted at data\tarvik.exe, as Downloads may hold one.
planted=$WINE_SCRATCH/planted
mkdir -p "$planted/data"
cp "$planted_program" "$planted/data/tarvik.exe" || die "cannot plant the stand-in"
(cd "$planted" && exec "$WINE" "$dist/tarvik_launcher.exe") &
launcher_pid=$!
pids+=("$launcher_pid")
window=$(wait_window 30 --name '^Tarvik Launcher$') || die "the launcher started from another folder showed no window"
press_and_expect_cipher "$window" "$launcher_pid"
[ ! -e "$planted/planted_started.txt" ] || die "the launcher ran the data\\tarvik.exe of its working folder"
printf '  %s\n' 'started from a folder with a planted data\tarvik.exe, the launcher started its own'
end_processes "$launcher_pid"
wine_end

echo "2. $(basename "${setups[0]}") run silently"
new_prefix setup-prefix
timeout 120 "$WINE" "${setups[0]}" /S || die "the installer failed"
# The finish page, which would start the launcher, is no part of a silent install.
[ -z "$(prefix_launchers)" ] || die "the silent install started the launcher"
program_files="$WINEPREFIX/drive_c/Program Files/Tarvik"
menu="$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Tarvik"
for file in tarvik_launcher.exe data/tarvik.exe data/tarvik.ico data/hero.png data/hero@2x.png uninstall.exe; do
    [ -f "$program_files/$file" ] || die "the installer did not install $file"
done
check_licences "$program_files" installer
[ -f "$menu/Tarvik Launcher.lnk" ] || die "no Start-menu entry 'Tarvik Launcher'"
[ -f "$menu/Tarvik – koder-dekoder.lnk" ] || die "no Start-menu entry for the cipher window"
iconv -f UTF-16 -t UTF-8 "$menu/desktop.ini" | grep -qxF $'Tarvik – koder-dekoder.lnk=Tarvik – koder/dekoder\r' \
    || die "the Start menu does not name the cipher window 'Tarvik – koder/dekoder'"
read_entry "$uninstall_key"
check_entry 'C:\Program Files\Tarvik'
no_entry "$user_uninstall_key" "the install for all users"
# Windows' list of programs takes the size in KiB; the uninstaller may be left out.
estimated=$(sed -n 's/^ *EstimatedSize  *REG_DWORD  *0x\([0-9a-fA-F]*\)$/\1/p' <<<"$entry")
[ -n "$estimated" ] || die "the uninstall entry has no EstimatedSize as a DWORD: $entry"
estimated=$((16#$estimated))
installed=$(find "$program_files" -type f -printf '%s\n' | awk '{ sum += $1 } END { printf "%d", sum / 1024 }')
((100 * (estimated - installed) <= installed && 100 * (installed - estimated) <= installed)) ||
    die "the uninstall entry's EstimatedSize is $estimated KiB, the installed files take $installed KiB"
echo "  the uninstall entry: $(grep -c REG_ <<<"$entry") values, EstimatedSize $estimated KiB"

check_version "${setups[0]}" "Instalator programu Tarvik" "Tarvik-$version-setup.exe" "Tarvik-$version-setup"
check_version 'C:\Program Files\Tarvik\tarvik_launcher.exe' "Tarvik Launcher" tarvik_launcher.exe tarvik_launcher
check_version 'C:\Program Files\Tarvik\data\tarvik.exe' "$cipher_title" tarvik.exe tarvik
echo "  the installer and both programs carry their version details"

timeout 60 "$WINE" start 'C:\ProgramData\Microsoft\Windows\Start Menu\Programs\Tarvik\Tarvik Launcher.lnk' \
    || die "cannot start the Start-menu entry 'Tarvik Launcher'"
window=$(wait_window 30 --name '^Tarvik Launcher$') || die "the installed launcher showed no window"
launcher_pid=$(window_pid "$window") || die "the launcher window names no process"
pids+=("$launcher_pid")
press_and_expect_cipher "$window" "$launcher_pid"
# The launcher, and the cipher window before it, end before the uninstaller runs.
end_processes "${pids[@]}"

timeout 60 "$WINE" 'C:\Program Files\Tarvik\uninstall.exe' /S || die "the uninstaller failed"
wait_gone "$program_files"
wait_gone "$menu"
[ ! -e "$program_files" ] || die "the uninstaller left $(find "$program_files" | head -n 5 | tr '\n' ' ')"
[ ! -e "$menu" ] || die "the uninstaller left the Start-menu folder"
no_entry "$uninstall_key" "the uninstaller"
echo "  installed, started from the Start menu, uninstalled without a trace"
wine_end

echo "3. $(basename "${setups[0]}") run silently, only for the user (/CurrentUser)"
new_prefix user-prefix
timeout 120 "$WINE" "${setups[0]}" /S /CurrentUser || die "the install for the user failed"
# Wine names the user's profile folder after the Unix user.
user_name=$(id -un)
user_programs="$WINEPREFIX/drive_c/users/$user_name/AppData/Local/Programs/Tarvik"
user_menu="$WINEPREFIX/drive_c/users/$user_name/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/Tarvik"
installed_list=$(cd "$dist" && find . -type f | sort)
for file in $installed_list uninstall.exe; do
    [ -f "$user_programs/$file" ] || die "the install for the user did not put $file into his programs folder"
done
[ ! -e "$program_files" ] || die "the install for the user wrote into Program Files"
for link in "Tarvik Launcher.lnk" "Tarvik – koder-dekoder.lnk"; do
    [ -f "$user_menu/$link" ] || die "the install for the user made no entry $link in his own Start menu"
done
[ ! -e "$menu" ] || die "the install for the user wrote into the common Start menu"
user_folder="C:\\users\\$user_name\\AppData\\Local\\Programs\\Tarvik"
read_entry "$user_uninstall_key"
check_entry "$user_folder"
no_entry "$uninstall_key" "the install for the user"
echo "  installed into $user_folder, its uninstall entry in HKCU"

timeout 60 "$WINE" start "C:\\users\\$user_name\\AppData\\Roaming\\Microsoft\\Windows\\Start Menu\\Programs\\Tarvik\\Tarvik Launcher.lnk" ||
    die "cannot start the user's Start-menu entry 'Tarvik Launcher'"
window=$(wait_window 30 --name '^Tarvik Launcher$') || die "the launcher installed for the user showed no window"
launcher_pid=$(window_pid "$window") || die "the launcher window names no process"
pids+=("$launcher_pid")
press_and_expect_cipher "$window" "$launcher_pid"
end_processes "${pids[@]}"

# A key file that the user saved into the installed folder.
printf 'DATA: 2026-12-20\r\n' >"$user_programs/moje klucze.txt"
timeout 60 "$WINE" "$user_folder\\uninstall.exe" /S || die "the uninstaller of the user's install failed"
wait_gone "$user_programs/uninstall.exe"
wait_gone "$user_menu"
kept=$(cd "$user_programs" 2>/dev/null && find . -mindepth 1 | sort)
[ "$kept" = "./moje klucze.txt" ] || die "the uninstaller left in the user's folder not only his file: $kept"
[ ! -e "$user_menu" ] || die "the uninstaller left the user's Start-menu folder"
no_entry "$user_uninstall_key" "the uninstaller of the user's install"
echo "  uninstalled: all that it brought is gone, the user's own file stays"
wine_end

echo "4. $(basename "${setups[0]}") refusing a folder with a user's files"
new_prefix refuse-prefix
mine="$WINEPREFIX/drive_c/Moje"
mkdir -p "$mine"
printf '[Paths]\r\nPrefix = C:/Qt\r\n' >"$mine/qt.conf"
cp "$mine/qt.conf" "$WINE_SCRATCH/qt.conf"
for mode in /AllUsers /CurrentUser; do
    timeout 120 "$WINE" "${setups[0]}" /S "$mode" '/D=C:\Moje'
    status=$?
    [ "$status" -eq 2 ] || die "the installer ($mode) into a folder with a user's files ended with $status, not 2"
    written=$(cd "$mine" && find . -mindepth 1)
    [ "$written" = ./qt.conf ] || die "the installer ($mode) wrote into the user's folder: $written"
    cmp -s "$mine/qt.conf" "$WINE_SCRATCH/qt.conf" || die "the installer ($mode) changed the user's qt.conf"
    no_entry "$uninstall_key" "the refused install ($mode)"
    no_entry "$user_uninstall_key" "the refused install ($mode)"
done
echo "  refused for all users and for the user alone; the user's qt.conf is untouched"
wine_end

echo "5. $(basename "${setups[0]}") page by page, for all users into C:\\Tarvik"
new_prefix pages-prefix
# The folder holds a file of the user's at first.
mkdir -p "$WINEPREFIX/drive_c/Tarvik"
printf 'moje\r\n' >"$WINEPREFIX/drive_c/Tarvik/notatki.txt"
"$WINE" "${setups[0]}" '/D=C:\Tarvik' &
setup_pid=$!
pids+=("$setup_pid")
wait_page $'Static\tWitamy w kreatorze instalacji Tarvik '"$version" $'Button\t&Dalej >'
echo "  the welcome page"
xdotool key Return || die "cannot press Enter"
wait_page $'Static\tWybierz użytkowników' \
    $'Button\tZainstaluj dla wszystkich użytkowników tego komputera\tchecked' \
    $'Button\tZainstaluj tylko dla mnie\tunchecked' $'Button\t&Dalej >'
echo "  the page of the users, for all users chosen"
xdotool key Return || die "cannot press Enter"
wait_page $'Static\tWybierz lokalizację dla instalacji' $'Edit\tC:\\Tarvik' $'Button\t&Zainstaluj'
# The footer, where NSIS names itself unless told otherwise.
grep -qxE $'Static\tTarvik '"${version//./[.]}"' ?' <<<"$page" || die "the installer's footer is not 'Tarvik $version': $page"
echo "  the folder page"
xdotool key Return || die "cannot press Enter"
wait_page $'Static\tFolder „C:\\Tarvik” zawiera już inne pliki i nie jest wcześniejszą instalacją programu Tarvik. Instalator nie zastępuje cudzych plików: wybierz pusty folder albo taki, którego jeszcze nie ma.' \
    $'Button\tOK'
echo "  the folder with the user's file refused"
xdotool key Return || die "cannot press Enter"
wait_page $'Static\tWybierz lokalizację dla instalacji' $'Edit\tC:\\Tarvik' $'Button\t&Zainstaluj'
[ "$(cd "$WINEPREFIX/drive_c/Tarvik" && find . -mindepth 1)" = ./notatki.txt ] ||
    die "the refused folder C:\\Tarvik changed: $(cd "$WINEPREFIX/drive_c/Tarvik" && find . -mindepth 1 | head -n 5)"
# The user takes his file away: the folder, empty now, is taken.
rm "$WINEPREFIX/drive_c/Tarvik/notatki.txt"
xdotool key Return || die "cannot press Enter"
wait_page $'Static\tZakończono instalację' $'Static\tInstalacja zakończona pomyślnie.' $'Button\t&Dalej >' \
    $'SysListView32\tUprawnienia folderu „C:\\Tarvik”: jak w Program Files'
echo "  the progress page, at its end: the folder got the rights of Program Files"
[ -f "$WINEPREFIX/drive_c/Tarvik/tarvik_launcher.exe" ] || die "the installer did not install into C:\\Tarvik"
xdotool key Return || die "cannot press Enter"
wait_page $'Static\tKończenie pracy kreatora instalacji Tarvik '"$version" \
    $'Button\tUruchom Tarvik Launcher\tchecked' $'Button\t&Zakończ'
echo "  the finish page, with 'Uruchom Tarvik Launcher' checked"
[ -z "$(prefix_launchers)" ] || die "the launcher runs before the finish page's Enter"
setup_process=$(inspect processes "$(basename "${setups[0]}")") || die "the installer's process is not listed: $setup_process"
setup_windows_pid=$(cut -f1 <<<"$setup_process" | head -n 1)
xdotool key Return || die "cannot press Enter"
window=$(wait_window 30 --name '^Tarvik Launcher$') || die "the finish page did not start the launcher"
launcher_pid=$(window_pid "$window") || die "the launcher window names no process"
pids+=("$launcher_pid")
grep -qxF "$launcher_pid" <<<"$(prefix_launchers)" || die "the window 'Tarvik Launcher' is not the installed launcher's"
# Started by Explorer, as the signed-in user, not by the installer with its rights.
launcher_process=$(inspect processes tarvik_launcher.exe) || die "the launcher's process is not listed: $launcher_process"
IFS=$'\t' read -r _ parent_pid parent_name <<<"$launcher_process"
[ "$parent_pid" != "$setup_windows_pid" ] || die "the installer itself started the launcher (pid $parent_pid)"
[[ -z $parent_name || ${parent_name,,} == explorer.exe ]] || die "the launcher was started by $parent_name, not by Explorer"
[ "$(program_of "$launcher_pid")" = 'C:\Tarvik\tarvik_launcher.exe' ] ||
    die "the finish page started $(program_of "$launcher_pid"), not C:\\Tarvik\\tarvik_launcher.exe"
echo "  the finish page started the launcher through Explorer (parent ${parent_name:-ended}, pid $parent_pid), not as the installer's child (pid $setup_windows_pid)"
for _ in $(seq 100); do
    kill -0 "$setup_pid" 2>/dev/null || break
    sleep 0.1
done
! kill -0 "$setup_pid" 2>/dev/null || die "the installer did not end after the finish page"
press_and_expect_cipher "$window" "$launcher_pid"
echo "PASS"
