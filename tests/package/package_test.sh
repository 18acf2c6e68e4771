#!/usr/bin/env bash
# Builds the Debian package and the .tar.gz from a build tree into a scratch folder,
# checks the control data, lintian's verdict and the file list, unpacks the .deb into
# a scratch root and checks there that the menu entries, the AppStream data, the icons
# and both programs work from where the package puts them. Needs an X display (ctest
# runs it under xvfb-run). Usage: package_test.sh BUILD_DIR SOURCE_DIR VERSION
set -uo pipefail
# shellcheck source=../../scripts/lib.sh
source "$(dirname "$0")/../../scripts/lib.sh"
build=$1
source=$2
version=$3
need_built "$build/CPackConfig.cmake"

scratch=$(mktemp -d)
started=()
cleanup() {
    end_processes "${started[@]}"
    rm -rf "$scratch"
}
trap cleanup EXIT

# Every check runs; fail counts the failures.
failures=0

arch=$(dpkg --print-architecture)
if ! cpack --config "$build/CPackConfig.cmake" -G "DEB;TGZ" -B "$scratch/out" >"$scratch/cpack.log" 2>&1; then
    cat "$scratch/cpack.log" >&2
    fail "cpack could not build the packages"
    exit 1
fi
deb=$scratch/out/tarvik_${version}_${arch}.deb
tgz=$scratch/out/tarvik-${version}-Linux.tar.gz
for package in "$deb" "$tgz"; do
    [ -s "$package" ] || { fail "no $(basename "$package"); cpack made: $(ls "$scratch/out")"; exit 1; }
done
# SHA256SUMS beside them, which sha256sum checks, naming both.
(cd "$scratch/out" && sha256sum --quiet -c SHA256SUMS) || fail "SHA256SUMS does not match the packages"
[ "$(awk '{print $2}' "$scratch/out/SHA256SUMS" 2>/dev/null | sort | paste -sd ' ')" = "$(basename "$tgz") $(basename "$deb")" ] ||
    fail "SHA256SUMS names '$(awk '{print $2}' "$scratch/out/SHA256SUMS" 2>/dev/null | paste -sd ' ')', not the two packages"

# Control data.
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = tarvik ] || fail "Package is '$(field Package)'"
[ "$(field Version)" = "$version" ] || fail "Version is '$(field Version)'"
[ "$(field Architecture)" = "$arch" ] || fail "Architecture is '$(field Architecture)'"
depends=$(field Depends)
# The version that Depends asks of a package, "any" without a version, or nothing.
wanted_version() {
    local entry
    entry=$(tr ',' '\n' <<<"$depends" | awk -v name="$1" '$1 == name' | head -n 1)
    [ -n "$entry" ] || return 0
    if [[ $entry =~ \(\>=\ *([^\)]+)\) ]]; then echo "${BASH_REMATCH[1]}"; else echo any; fi
}
# The Qt libraries as dpkg-shlibdeps writes them, each with the least version that
# the programs' symbols need, and what the programs load at run time: the platform
# plugins, Qt's translations and the symbol font.
for library in libqt6core6 libqt6gui6 libqt6widgets6; do
    have=$(wanted_version "$library")
    [[ -n $have && $have != any ]] || fail "Depends lacks $library with a version: $depends"
done
for needed in qt6-qpa-plugins qt6-translations-l10n fonts-symbola; do
    [ -n "$(wanted_version "$needed")" ] || fail "Depends lacks $needed: $depends"
done
# Debian's Qt tries Wayland first wherever WAYLAND_DISPLAY is set: without its
# Wayland plugin it warns and falls back to X, and aborts where there is no X server.
recommends=$(field Recommends)
tr ',' '\n' <<<"$recommends" | awk '{print $1}' | grep -qx qt6-wayland ||
    fail "Recommends lacks qt6-wayland: '$recommends'"

# Debian's own checks: any error or warning fails; the info tags are only listed.
if command -v lintian >/dev/null; then
    lintian --display-info --show-overrides --fail-on none "$deb" >"$scratch/lintian.log" 2>&1
    lintian_status=$?
    complaints=$(grep -E '^[EW]: ' "$scratch/lintian.log")
    if [ "$lintian_status" -ne 0 ]; then
        fail "lintian could not check the package (status $lintian_status): $(cat "$scratch/lintian.log")"
    elif [ -n "$complaints" ]; then
        fail "lintian reports errors or warnings:"$'\n'"$complaints"
    fi
    grep -E '^[IPXO]: ' "$scratch/lintian.log" | sed 's/^/lintian: /'
else
    fail "lintian is missing (Debian package lintian)"
fi

root=$scratch/root
dpkg-deb -x "$deb" "$root" || { fail "dpkg-deb cannot unpack $deb"; exit 1; }
app=$root/usr/lib/tarvik

# The AppStream data names the launcher's menu entry; the cipher window's entry has
# the same reverse-DNS prefix.
metainfo_files=("$root"/usr/share/metainfo/*.metainfo.xml)
[[ ${#metainfo_files[@]} -eq 1 && -f ${metainfo_files[0]} ]] ||
    { fail "the package holds not exactly one AppStream file: ${metainfo_files[*]}"; exit 1; }
metainfo=${metainfo_files[0]}
launcher_id=$(basename "$metainfo" .metainfo.xml)
[[ $launcher_id == *.*.tarvik_launcher ]] || fail "the AppStream id '$launcher_id' names no launcher entry"
cipher_id=${launcher_id%_launcher}

# File list: the programs, the run-time folder, entry points, menu entries and icons,
# all under /usr and nothing else.
expected=(
    usr/lib/tarvik/tarvik_launcher
    usr/lib/tarvik/data/tarvik.exe
    usr/lib/tarvik/data/tarvik.ico
    usr/lib/tarvik/data/hero.png
    usr/lib/tarvik/data/hero@2x.png
    usr/bin/tarvik
    usr/bin/tarvik-launcher
    "usr/share/applications/$cipher_id.desktop"
    "usr/share/applications/$launcher_id.desktop"
    "usr/share/metainfo/$launcher_id.metainfo.xml"
    usr/share/doc/tarvik/README.md
    usr/share/doc/tarvik/copyright
    usr/share/doc/tarvik/changelog.gz
)
# A manual page for each command, in English and in Polish.
for command in tarvik tarvik-launcher; do
    expected+=("usr/share/man/man1/$command.1.gz" "usr/share/man/pl/man1/$command.1.gz")
done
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

# The doc folder holds the pictures that the README shows outside its Windows
# section, and nothing of that section.
readme_pictures() {
    awk '/^## / { windows = ($0 == "## Windows") } !windows' "$source/README.md" |
        grep -o '(docs/[^)]*\.png)' | tr -d '()' | sort -u
}
shipped_pictures=$(grep '^usr/share/doc/tarvik/docs/.' "$scratch/deb.list" | sed 's|^usr/share/doc/tarvik/||')
[ "$shipped_pictures" = "$(readme_pictures)" ] ||
    fail "the doc folder holds the pictures '$(paste -sd ' ' <<<"$shipped_pictures")'," \
        "the README's Linux sections show '$(readme_pictures | paste -sd ' ')'"

# The changelog's latest entry is this release (lintian does not compare them).
changelog=$root/usr/share/doc/tarvik/changelog.gz
if [ -f "$changelog" ]; then
    zcat "$changelog" >"$scratch/changelog"
    latest=$(dpkg-parsechangelog -l "$scratch/changelog" -S Source)/$(dpkg-parsechangelog -l "$scratch/changelog" -S Version)
    [ "$latest" = "tarvik/$version" ] || fail "the changelog's latest entry is $latest, not tarvik/$version"
fi

# Both programs are executables whose libraries all resolve.
for program in "$app/tarvik_launcher" "$app/data/tarvik.exe"; do
    if [ ! -x "$program" ] || [ "$(head -c 4 "$program" | od -An -c | tr -d ' ')" != '177ELF' ]; then
        fail "${program#"$root"} is no executable program"
    elif ldd "$program" | grep -q 'not found'; then
        fail "${program#"$root"} links libraries that are not there: $(ldd "$program" | grep 'not found')"
    fi
done
# Debian's hardening in both programs, as hardening-check (devscripts) reads it from
# the files. Its line on _FORTIFY_SOURCE is only shown: it says "no" wherever no call
# of a checked function has a buffer of a size known at compile time, which is so
# for these programs (their memcpy, memmove and memset copy Qt's heap data).
if command -v hardening-check >/dev/null; then
    for program in "$app/tarvik_launcher" "$app/data/tarvik.exe"; do
        report=$(hardening-check "$program")
        for feature in "Position Independent Executable" "Stack protected" "Read-only relocations" "Immediate binding"; do
            verdict=$(sed -n "s/^ $feature: //p" <<<"$report")
            [[ $verdict == yes* ]] || fail "${program#"$root"}: $feature: ${verdict:-not reported}"
        done
        echo "${program#"$root"}: Fortify Source functions: $(sed -n 's/^ Fortify Source functions: //p' <<<"$report")"
    done
else
    fail "hardening-check is missing (Debian package devscripts)"
fi
for art in tarvik.ico hero.png hero@2x.png; do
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
for entry in "$cipher_id" "$launcher_id"; do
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
launcher_entry=$root/usr/share/applications/$launcher_id.desktop
if [ -f "$launcher_entry" ]; then
    work=$(entry_value "$launcher_entry" Path)
    [[ $work == /* && -x $root$work/data/tarvik.exe && -f $root$work/data/hero.png && -f $root$work/data/tarvik.ico ]] ||
        fail "the launcher's entry works in '$work', which holds no data/ with tarvik.exe, tarvik.ico and hero.png"
fi
cipher_entry=$root/usr/share/applications/$cipher_id.desktop
if [ -f "$cipher_entry" ]; then
    [ "$(readlink -f "$root$(entry_value "$cipher_entry" Exec)")" = "$app/data/tarvik.exe" ] ||
        fail "the cipher window's entry does not start data/tarvik.exe"
fi

# AppStream data: valid (without the network, which it needs not: it names no web
# address), naming the launcher's entry and this release; no address in it or in the
# control data on a domain that is reserved for examples and leads nowhere, where a
# software centre would show dead links.
if command -v appstreamcli >/dev/null; then
    appstreamcli validate --no-net "$metainfo" || fail "$launcher_id.metainfo.xml is not valid AppStream data"
else
    fail "appstreamcli is missing (Debian package appstream)"
fi
xml_values() { sed -n "s|.*<$2[^>]*>\([^<]*\)</$2>.*|\1|p" "$1"; }
[ "$(xml_values "$metainfo" id)" = "$launcher_id" ] || fail "the AppStream id is '$(xml_values "$metainfo" id)'"
[ "$(xml_values "$metainfo" launchable)" = "$launcher_id.desktop" ] ||
    fail "the AppStream data launches '$(xml_values "$metainfo" launchable)', not the launcher's entry"
grep -q "<release version=\"$version\" date=\"[0-9]\{4\}-[0-9][0-9]-[0-9][0-9]\"" "$metainfo" ||
    fail "the AppStream data lists no dated release $version"
dead=$( { cat "$metainfo"; dpkg-deb -f "$deb" Homepage; } |
    grep -oiE '[a-z]+://[^"<> ]+' | grep -iE '^[a-z]+://([^/]*\.)?(example\.(org|com|net)|invalid|test|localhost)([:/]|$)' || true)
[ -z "$dead" ] || fail "the package names addresses that lead nowhere: $(paste -sd ' ' <<<"$dead")"

# Started from the unpacked root, each program keeps running (no missing library or
# plugin), and the launcher's entry point runs it in the folder that holds data/,
# passing its arguments on (here Qt's own -platform option).
"$root/usr/bin/tarvik-launcher" -platform xcb >"$scratch/launcher.log" 2>&1 &
launcher_pid=$!
"$root/usr/bin/tarvik" >"$scratch/cipher.log" 2>&1 &
cipher_pid=$!
started=("$launcher_pid" "$cipher_pid")
# The window of each process once it is shown, or nothing after ten seconds.
launcher_window=$(wait_window 10 --pid "$launcher_pid")
cipher_window=$(wait_window 10 --pid "$cipher_pid")
if [ "$(readlink "/proc/$launcher_pid/exe" 2>/dev/null)" != "$app/tarvik_launcher" ] || [ -z "$launcher_window" ]; then
    fail "/usr/bin/tarvik-launcher did not keep the launcher's window open: $(cat "$scratch/launcher.log")"
elif [ "$(readlink "/proc/$launcher_pid/cwd")" != "$app" ]; then
    fail "the launcher runs in $(readlink "/proc/$launcher_pid/cwd"), not in /usr/lib/tarvik"
elif [ "$(tr '\0' ' ' <"/proc/$launcher_pid/cmdline")" != "./tarvik_launcher -platform xcb " ]; then
    fail "/usr/bin/tarvik-launcher dropped its arguments: the launcher runs as '$(tr '\0' ' ' <"/proc/$launcher_pid/cmdline")'"
fi
[[ $(readlink "/proc/$cipher_pid/exe" 2>/dev/null) == "$app/data/tarvik.exe" && -n $cipher_window ]] ||
    fail "/usr/bin/tarvik did not keep the cipher window open: $(cat "$scratch/cipher.log")"

# Desktops match a window to its menu entry by the desktop file name that the program
# gives (Wayland) or by the window's class (X11, the entry's StartupWMClass).
for pair in "$cipher_id:$app/data/tarvik.exe:$cipher_window" "$launcher_id:$app/tarvik_launcher:$launcher_window"; do
    IFS=: read -r entry program window <<<"$pair"
    # The name is a QStringLiteral: UTF-16 in the program file.
    strings -a -el "$program" | grep -qxF "$entry" || fail "${program#"$root"} does not name $entry as its desktop file"
    [ -n "$window" ] || continue
    class=$(xprop -id "$window" WM_CLASS | sed -n 's/.*, "\(.*\)"$/\1/p')
    wanted=$(entry_value "$root/usr/share/applications/$entry.desktop" StartupWMClass)
    [ "$class" = "$wanted" ] || fail "the window of ${program#"$root"} has the class '$class', $entry.desktop expects '$wanted'"
done

if [ "$failures" -gt 0 ]; then
    echo "$failures package checks failed" >&2
    exit 1
fi
echo "package checks passed: $(basename "$deb"), $(basename "$tgz")"
