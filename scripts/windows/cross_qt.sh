#!/usr/bin/env bash
# Builds Qt for 64-bit Windows (mingw-w64, posix threads) from Debian's own qt6-base
# source, once, into a cache outside the work tree, and prints the install prefix.
#   ${XDG_CACHE_HOME:-$HOME/.cache}/tarvik/qt6-mingw-<key>
# The key names the Qt source version (the same as the build machine's Qt, whose
# moc, rcc and uic the cross build uses), the mingw compiler version and a hash of
# the configure options and the toolchain file; a changed key builds anew. Only an
# install whose stamp was written last counts as cached.
# Usage: cross_qt.sh            prints the prefix, building it first when needed
#        cross_qt.sh --key      prints the key only
#        cross_qt.sh --built    succeeds when the cached install is there, builds nothing
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
toolchain=$(cd "$here/../../cmake" && pwd)/mingw-w64-x86_64.cmake
cache_root=${XDG_CACHE_HOME:-$HOME/.cache}/tarvik

log() { echo "cross_qt: $*" >&2; }
pkg_version() { dpkg-query -W -f='${Version}' "$1" 2>/dev/null; }

qt_version=$(pkg_version qt6-base-dev)
mingw_version=$(pkg_version g++-mingw-w64-x86-64-posix)
runtime_version=$(pkg_version mingw-w64-x86-64-dev)
if [ -z "$qt_version" ] || [ -z "$mingw_version" ]; then
    log "qt6-base-dev and g++-mingw-w64-x86-64-posix must be installed (make windows installs them)"
    exit 1
fi

# What the two programs and their tests use: Core, Gui, Widgets, Test, the windows
# and offscreen platforms (offscreen needs FreeType), the ICO reader.
options=(
    -release -shared
    -xplatform win32-g++ -qt-host-path /usr
    -nomake examples -nomake tests
    -no-feature-sql -no-feature-tabletevent
    -no-feature-network -no-feature-xml -no-feature-dbus -no-feature-printsupport
    -no-feature-concurrent -no-opengl
    -qt-freetype -qt-libpng -qt-libjpeg -qt-zlib -qt-pcre -qt-harfbuzz
)
cmake_options=(
    -DCMAKE_TOOLCHAIN_FILE="$toolchain"
    -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake
)
# The compiler flags of the Qt libraries: stack protection (GCC's libssp, whose DLL
# the Windows folder ships beside Qt's), and the build's work folder WORK written as
# "." in what the compiler keeps of file names (__FILE__ in Qt's warnings, the debug
# information), so that the libraries name no folder of the machine that built them.
compile_flags='-fstack-protector-strong -ffile-prefix-map=WORK=.'

options_hash=$( { printf '%s\n' "${options[@]}" "$compile_flags" "$runtime_version"; cat "$toolchain"; } \
    | sha256sum | cut -c1-12)
key="${qt_version//[^A-Za-z0-9.]/_}-gcc${mingw_version//[^A-Za-z0-9.]/_}-$options_hash"
if [ "${1:-}" = --key ]; then
    echo "$key"
    exit 0
fi

prefix=$cache_root/qt6-mingw-$key
stamp=$prefix/.tarvik-complete
if [ "${1:-}" = --built ]; then
    [ -f "$stamp" ]
    exit
fi

# Qt's own Polish texts in the translations folder, where every Qt installation has
# them and where the Windows tests find them: the build machine's, of the same Qt
# version (qt6-translations-l10n). Added to a cached build as well.
with_translations() {
    local folder=$prefix/translations file=/usr/share/qt6/translations/qtbase_pl.qm
    [ -f "$file" ] || { log "$file is missing (make windows installs qt6-translations-l10n)"; exit 1; }
    cmp -s "$file" "$folder/qtbase_pl.qm" && return 0
    mkdir -p "$folder"
    cp "$file" "$folder/.qtbase_pl.qm.$$"
    mv "$folder/.qtbase_pl.qm.$$" "$folder/qtbase_pl.qm"
}

# A cached build: its prefix is printed, and the script ends.
use_cached() {
    [ -f "$stamp" ] || return 0
    with_translations
    echo "$prefix"
    exit 0
}

use_cached
mkdir -p "$cache_root"
# One build at a time per key: a second caller waits and then finds the stamp.
exec 9>"$prefix.lock"
flock 9
use_cached

work=$cache_root/work-$key
rm -rf "$work" "$prefix"
mkdir -p "$work/src" "$work/build"
# The source: Debian's qt6-base at the build machine's Qt version, from the deb-src
# lines that scripts/windows/install_deps.sh adds to apt's sources.
log "fetching the source of qt6-base $qt_version into $work/src"
(cd "$work/src" && apt-get source -qq "qt6-base=$qt_version" >&2) \
    || { log "apt-get source failed: are there deb-src lines in apt's sources? (bash scripts/windows/install_deps.sh)"; exit 1; }
source_dir=$(find "$work/src" -mindepth 1 -maxdepth 1 -type d -name 'qt6-base-*' | head -n 1)
[ -x "$source_dir/configure" ] || { log "no configure script in $work/src"; exit 1; }

start=$(date +%s)
log "configuring ($source_dir), prefix $prefix"
flags=${compile_flags//WORK/$work}
cmake_options+=(-DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags")
(cd "$work/build" && "$source_dir/configure" -prefix "$prefix" "${options[@]}" -- "${cmake_options[@]}") \
    >"$work/configure.log" 2>&1 || { tail -n 40 "$work/configure.log" >&2; exit 1; }
log "building with $(nproc) jobs (log: $work/build.log)"
cmake --build "$work/build" --parallel "$(nproc)" >"$work/build.log" 2>&1 \
    || { tail -n 40 "$work/build.log" >&2; exit 1; }
cmake --install "$work/build" >"$work/install.log" 2>&1 \
    || { tail -n 40 "$work/install.log" >&2; exit 1; }
seconds=$(( $(date +%s) - start ))

printf 'qt6-base %s, %s, options %s, built in %d s on %d cores\n' \
    "$qt_version" "$mingw_version" "$options_hash" "$seconds" "$(nproc)" >"$prefix/.tarvik-build-info"
with_translations
touch "$stamp"
rm -rf "$work"
log "built in $seconds s"
echo "$prefix"
