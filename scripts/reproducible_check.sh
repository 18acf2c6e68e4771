#!/usr/bin/env bash
# Builds the release files a second time and compares them byte for byte (cmp) with
# those of an existing build: the same sources, copied into another folder, built
# later under the other umask (0002 or 0022) with the same SOURCE_DATE_EPOCH (the
# last commit's time unless the caller has set it). Names every file that differs,
# and shows how with diffoscope where it is installed; also fails when a release
# file names a folder of either build, or of the cached Qt's build.
# Usage: reproducible_check.sh linux BUILD      the .deb and the .tar.gz, made by
#                                               cpack from the Linux build BUILD
#        reproducible_check.sh windows BUILD    the folder, its zip, setup.exe and
#                                               SHA256SUMS of the Windows build BUILD
# JOBS=n sets the parallel jobs of the second build.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=lib.sh
source "$root/scripts/lib.sh"
kind=${1:-}
if [[ $kind != linux && $kind != windows ]] || [ -z "${2:-}" ]; then
    echo "usage: $0 linux|windows BUILD" >&2
    exit 2
fi
if [ "$kind" = linux ]; then
    need_built "$2/CPackConfig.cmake"
else
    need_built "$2/SHA256SUMS" "make windows"
fi
first=$(cd "$2" && pwd)
jobs=${JOBS:-$(nproc)}

SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git -C "$root" log -1 --format=%ct)}
export SOURCE_DATE_EPOCH
scratch=$(mktemp -d "${TMPDIR:-/tmp}/tarvik-reproducible.XXXXXX")
trap 'rm -rf "$scratch"' EXIT

# The second source tree, in another folder under another name: the files that git
# tracks or would track, as they are in the work tree. Its build folder lies where the
# first one lies from its sources (moc's files include the headers by the relative
# path from the build folder to the sources).
from_source=$(realpath --relative-to="$root" "$first")
source_copy=$scratch/second
up=$from_source
while [[ $up == ../* || $up == .. ]]; do
    source_copy+=/up
    up=${up#..}
    up=${up#/}
done
source_copy+=/tarvik-source
second=$(realpath -m "$source_copy/$from_source")
mkdir -p "$source_copy"
(cd "$root" && git ls-files -z --cached --others --exclude-standard |
    while IFS= read -r -d '' file; do [ -e "$file" ] && printf '%s\0' "$file"; done |
    tar --null -T - -cf -) | tar -xf - -C "$source_copy"
if [ "$(umask)" = 0022 ]; then other_umask=0002; else other_umask=0022; fi
echo "Second build of the $kind release files in $second, umask $other_umask (this shell's: $(umask)), SOURCE_DATE_EPOCH=$SOURCE_DATE_EPOCH"

started=$SECONDS
first_files=$scratch/first-files
second_files=$scratch/second-files
mkdir -p "$first_files" "$second_files"
if [ "$kind" = linux ]; then
    build_type=$(sed -n 's/^CMAKE_BUILD_TYPE:[A-Z]*=//p' "$first/CMakeCache.txt")
    cpack --config "$first/CPackConfig.cmake" -G "DEB;TGZ" -B "$first_files" >"$scratch/first-cpack.log" 2>&1 ||
        { cat "$scratch/first-cpack.log" >&2; die "cpack could not package $first"; }
    (
        umask "$other_umask"
        cmake -S "$source_copy" --preset default -B "$second" -DCMAKE_BUILD_TYPE="${build_type:-RelWithDebInfo}" -DBUILD_TESTING=OFF
        cmake --build "$second" -j "$jobs"
        cpack --config "$second/CPackConfig.cmake" -G "DEB;TGZ" -B "$second_files"
    ) >"$scratch/second-build.log" 2>&1 || { tail -n 40 "$scratch/second-build.log" >&2; die "the second build failed"; }
    release_files=()
    for package in "$first_files"/*.deb "$first_files"/*.tar.gz "$first_files"/SHA256SUMS; do
        [ -f "$package" ] && release_files+=("$(basename "$package")")
    done
else
    (
        umask "$other_umask"
        JOBS=$jobs bash "$source_copy/scripts/windows/build.sh" "$second" -DBUILD_TESTING=OFF
    ) >"$scratch/second-build.log" 2>&1 || { tail -n 40 "$scratch/second-build.log" >&2; die "the second build failed"; }
    for folder in "$first"/*-windows-x64; do
        [ "$(stat -c %Y "$folder")" = "$SOURCE_DATE_EPOCH" ] ||
            echo "Note: $folder carries the time $(stat -c %Y "$folder"), not SOURCE_DATE_EPOCH: built from another commit? (make windows)"
    done
    release_files=()
    for file in "$first"/*-windows-x64 "$first"/*-windows-x64.zip "$first"/*-setup.exe "$first"/SHA256SUMS; do
        [ -e "$file" ] || continue
        release_files+=("$(basename "$file")")
        ln -s "$first/$(basename "$file")" "$first_files/"
        [ -e "$second/$(basename "$file")" ] && ln -s "$second/$(basename "$file")" "$second_files/"
    done
fi
echo "Second build: $((SECONDS - started)) s"
[ ${#release_files[@]} -ge 3 ] || die "the first build holds only: ${release_files[*]}"

# A folder's entries, each with its type, modes and time; then every file with cmp.
listing() {
    (cd "$1" && find . -printf '%P %y %m %T@ %l\n' | LC_ALL=C sort)
}
differing=()
for name in "${release_files[@]}"; do
    one=$first_files/$name
    two=$second_files/$name
    if [ ! -e "$two" ]; then
        differing+=("$name (missing in the second build)")
    elif [ -d "$one" ]; then
        if ! diff <(listing "$one/") <(listing "$two/") >"$scratch/listing.diff"; then
            differing+=("$name/ (names, modes or times)")
            head -n 20 "$scratch/listing.diff"
        fi
        while IFS= read -r -d '' file; do
            cmp "$one/$file" "$two/$file" || differing+=("$name/$file")
        done < <(cd "$one/" && find . -type f -printf '%P\0' | sort -z)
    else
        cmp "$one" "$two" || differing+=("$name")
    fi
done
# SHA256SUMS holds the checksums of the release files beside it.
(cd "$first_files" && sha256sum --quiet -c SHA256SUMS) || die "SHA256SUMS does not match the release files of $first"

# No release file names the folders of a build: the two source trees, the two build
# trees, the cached Qt's build.
unpacked=$scratch/unpacked
for name in "${release_files[@]}"; do
    file=$first_files/$name
    case $name in
    *.deb) mkdir -p "$unpacked/$name" && dpkg-deb -x "$file" "$unpacked/$name" ;;
    *.tar.gz) mkdir -p "$unpacked/$name" && tar -xzf "$file" -C "$unpacked/$name" ;;
    esac
done
for pattern in "$root" "$first" "$source_copy" "$second" "${XDG_CACHE_HOME:-$HOME/.cache}/tarvik/work-"; do
    holders=$(grep -RlaF -- "$pattern" "$unpacked" "$first_files"/ 2>/dev/null | sed "s|^$unpacked/||; s|^$first_files/||" || true)
    [ -z "$holders" ] || die "release files name the folder $pattern: $(paste -sd ' ' <<<"$holders")"
done

if [ ${#differing[@]} -gt 0 ]; then
    if command -v diffoscope >/dev/null; then
        for name in "${release_files[@]}"; do
            if [ ! -f "$first_files/$name" ] || cmp -s "$first_files/$name" "$second_files/$name"; then
                continue
            fi
            echo "diffoscope $name (first 80 lines):"
            timeout 600 diffoscope --text - "$first_files/$name" "$second_files/$name" 2>/dev/null | head -n 80 || true
        done
    fi
    printf 'differs: %s\n' "${differing[@]}" >&2
    die "two builds of the same sources differ in ${#differing[@]} release files"
fi
echo "reproducible: ${release_files[*]} (built twice, the same bytes)"
