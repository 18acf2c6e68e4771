#!/usr/bin/env bash
# Builds the Debian package and the .tar.gz from a build tree into a scratch folder,
# checks the control data and the file list, unpacks the .deb into a scratch root and
# checks there that the menu entries, the icons and both programs work from where the
# package puts them. Usage: package_test.sh BUILD_DIR SOURCE_DIR
set -uo pipefail
build=$1
source=$2

scratch=$(mktemp -d)
started=()
cleanup() {
    for pid in "${started[@]}"; do
        kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
    done
    rm -rf "$scratch"
}
trap cleanup EXIT

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

arch=$(dpkg --print-architecture)
if ! cpack --config "$build/CPackConfig.cmake" -G "DEB;TGZ" -B "$scratch/out" >"$scratch/cpack.log" 2>&1; then
    cat "$scratch/cpack.log" >&2
    echo "FAIL: cpack could not build the packages" >&2
    exit 1
fi
deb=$scratch/out/tarvik_1.0_${arch}.deb
tgz=$scratch/out/tarvik-1.0-Linux.tar.gz
for package in "$deb" "$tgz"; do
    [ -s "$package" ] || { echo "FAIL: no $(basename "$package"); cpack made: $(ls "$scratch/out")" >&2; exit 1; }
done

# Control data.
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = tarvik ] || fail "Package is '$(field Package)'"
[ "$(field Version)" = 1.0 ] || fail "Version is '$(field Version)'"
[ "$(field Architecture)" = "$arch" ] || fail "Architecture is '$(field Architecture)'"
depends=$(field Depends)
# The version that Depends asks of a package, "any" without a version, or nothing.
wanted_version() {
    local entry
    entry=$(tr ',' '\n' <<<"$depends" | awk -v name="$1" '$1 == name' | head -n 1)
    [ -n "$entry" ] || return 0
    if [[ $entry =~ \(\>=\ *([^\)]+)\) ]]; then echo "${BASH_REMATCH[1]}"; else echo any; fi
}
for needed in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6 qt6-qpa-plugins; do
    [ -n "$(wanted_version "$needed")" ] || fail "Depends lacks $needed: $depends"
done

root=$scratch/root
dpkg-deb -x "$deb" "$root" || { echo "FAIL: dpkg-deb cannot unpack $deb" >&2; exit 1; }
app=$root/usr/lib/tarvik

# Depends must cover every library that the installed programs link, at least at the
# version that dpkg-shlibdeps asks for.
mkdir -p "$scratch/shlibs/debian" && touch "$scratch/shlibs/debian/control"
shlibs=
if ! command -v dpkg-shlibdeps >/dev/null; then
    fail "dpkg-shlibdeps is missing (Debian package dpkg-dev)"
else
    shlibs=$(cd "$scratch/shlibs" && dpkg-shlibdeps -O "$app/tarvik_launcher" "$app/data/tarvik.exe" 2>/dev/null)
    [ -n "$shlibs" ] || fail "dpkg-shlibdeps found nothing for the installed programs"
fi
while read -r entry; do
    [ -n "$entry" ] || continue
    name=${entry%% *}
    have=$(wanted_version "$name")
    if [ -z "$have" ]; then
        fail "Depends lacks $name, which the programs link ($entry)"
    elif [[ $entry =~ \(\>=\ *([^\)]+)\) ]]; then
        need=${BASH_REMATCH[1]}
        if [ "$have" = any ] || ! dpkg --compare-versions "$have" ge "$need"; then
            fail "Depends asks $name ($have), the programs need >= $need"
        fi
    fi
done < <(sed -n 's/^shlibs:Depends=//p' <<<"$shlibs" | tr ',' '\n' | sed 's/^ *//')

# File list: the programs, the run-time folder, entry points, menu entries and icons,
# all under /usr and nothing else.
expected=(
    usr/lib/tarvik/tarvik_launcher
    usr/lib/tarvik/data/tarvik.exe
    usr/lib/tarvik/data/tarvik.ico
    usr/lib/tarvik/data/hero.png
    usr/bin/tarvik
    usr/bin/tarvik-launcher
    usr/share/applications/tarvik.desktop
    usr/share/applications/tarvik-launcher.desktop
)
icon_sizes=(16 24 32 48 64 128 256)
for size in "${icon_sizes[@]}"; do
    expected+=("usr/share/icons/hicolor/${size}x${size}/apps/tarvik.png")
done
dpkg-deb -c "$deb" | awk '{print $6}' | sed 's|^\./||; s|/$||' | grep -v '^$' | sort >"$scratch/deb.list"
for path in "${expected[@]}"; do
    grep -qxF "$path" "$scratch/deb.list" || fail "the package lacks /$path"
done
outside=$(grep -v -e '^usr$' -e '^usr/' "$scratch/deb.list")
[ -z "$outside" ] || fail "the package holds files outside /usr: $outside"
tar -tzf "$tgz" | sed 's|^\./||; s|/$||' | grep -v '^$' | sort >"$scratch/tgz.list"
cmp -s "$scratch/deb.list" "$scratch/tgz.list" ||
    fail "the .tar.gz holds other files than the .deb: $(diff "$scratch/deb.list" "$scratch/tgz.list" | grep '^[<>]' | head -n 5)"

# Both programs are executables whose libraries all resolve.
for program in "$app/tarvik_launcher" "$app/data/tarvik.exe"; do
    if [ ! -x "$program" ] || [ "$(head -c 4 "$program" | od -An -c | tr -d ' ')" != '177ELF' ]; then
        fail "${program#"$root"} is no executable program"
    elif ldd "$program" | grep -q 'not found'; then
        fail "${program#"$root"} links libraries that are not there: $(ldd "$program" | grep 'not found')"
    fi
done
for art in tarvik.ico hero.png; do
    cmp -s "$source/art/$art" "$app/data/$art" || fail "data/$art differs from art/$art"
done
[ "$(readlink -f "$root/usr/bin/tarvik")" = "$app/data/tarvik.exe" ] ||
    fail "/usr/bin/tarvik does not lead to data/tarvik.exe"

# Icons: PNG files of their folder's size (width and height from the IHDR chunk).
png_size() { od -An -tu1 -j16 -N8 "$1" | awk '{print $1*16777216+$2*65536+$3*256+$4 "x" $5*16777216+$6*65536+$7*256+$8}'; }
for size in "${icon_sizes[@]}"; do
    icon=$root/usr/share/icons/hicolor/${size}x${size}/apps/tarvik.png
    [ -f "$icon" ] || continue
    if [ "$(od -An -c -N4 "$icon" | tr -d ' ')" != '211PNG' ]; then
        fail "${icon#"$root"} is no PNG file"
    elif [ "$(png_size "$icon")" != "${size}x${size}" ]; then
        fail "${icon#"$root"} is $(png_size "$icon"), not ${size}x${size}"
    fi
done

# Menu entries: valid, with the icon that the package brings, naming programs and a
# working folder that exist in the unpacked root.
entry_value() { sed -n "s/^$2=//p" "$1" | head -n 1; }
for entry in tarvik tarvik-launcher; do
    file=$root/usr/share/applications/$entry.desktop
    [ -f "$file" ] || continue
    if command -v desktop-file-validate >/dev/null; then
        desktop-file-validate "$file" || fail "$entry.desktop is not a valid menu entry"
    else
        fail "desktop-file-validate is missing (Debian package desktop-file-utils)"
    fi
    [ "$(entry_value "$file" Icon)" = tarvik ] || fail "$entry.desktop has Icon=$(entry_value "$file" Icon)"
    exec_path=$(entry_value "$file" Exec)
    [[ $exec_path == /* && -x $root$exec_path ]] || fail "$entry.desktop starts '$exec_path', no program in the package"
done
launcher_entry=$root/usr/share/applications/tarvik-launcher.desktop
if [ -f "$launcher_entry" ]; then
    work=$(entry_value "$launcher_entry" Path)
    [[ $work == /* && -x $root$work/data/tarvik.exe && -f $root$work/data/hero.png && -f $root$work/data/tarvik.ico ]] ||
        fail "the launcher's entry works in '$work', which holds no data/ with tarvik.exe, tarvik.ico and hero.png"
fi
cipher_entry=$root/usr/share/applications/tarvik.desktop
if [ -f "$cipher_entry" ]; then
    [ "$(readlink -f "$root$(entry_value "$cipher_entry" Exec)")" = "$app/data/tarvik.exe" ] ||
        fail "the cipher window's entry does not start data/tarvik.exe"
fi

# Started from the unpacked root, each program keeps running (no missing library or
# plugin), and the launcher's entry point runs it in the folder that holds data/.
QT_QPA_PLATFORM=offscreen "$root/usr/bin/tarvik-launcher" >"$scratch/launcher.log" 2>&1 &
launcher_pid=$!
QT_QPA_PLATFORM=offscreen "$root/usr/bin/tarvik" >"$scratch/cipher.log" 2>&1 &
cipher_pid=$!
started=("$launcher_pid" "$cipher_pid")
for _ in $(seq 100); do
    [ "$(readlink "/proc/$launcher_pid/exe" 2>/dev/null)" = "$app/tarvik_launcher" ] && break
    sleep 0.1
done
sleep 1
if [ "$(readlink "/proc/$launcher_pid/exe" 2>/dev/null)" != "$app/tarvik_launcher" ]; then
    fail "/usr/bin/tarvik-launcher did not keep the launcher running: $(cat "$scratch/launcher.log")"
elif [ "$(readlink "/proc/$launcher_pid/cwd")" != "$app" ]; then
    fail "the launcher runs in $(readlink "/proc/$launcher_pid/cwd"), not in /usr/lib/tarvik"
fi
[ "$(readlink "/proc/$cipher_pid/exe" 2>/dev/null)" = "$app/data/tarvik.exe" ] ||
    fail "/usr/bin/tarvik did not keep the cipher window running: $(cat "$scratch/cipher.log")"

if [ "$failures" -gt 0 ]; then
    echo "$failures package checks failed" >&2
    exit 1
fi
echo "package checks passed: $(basename "$deb"), $(basename "$tgz")"
