#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing Tarvik need,
# and only those that are missing. Usage: install_deps.sh [extra package ...]
set -euo pipefail
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"

packages=(
    cmake g++ make
    qt6-base-dev qt6-base-dev-tools libgl-dev qt6-translations-l10n
    fonts-dejavu-core fonts-symbola
    xvfb xauth xdotool xclip x11-utils libx11-dev
    qt6-wayland
    openbox weston mutter kwin-wayland imagemagick dbus-daemon at-spi2-core python3-pyatspi
    desktop-file-utils dpkg-dev appstream lintian devscripts
    clang-format-14 shellcheck
    orca dbus dbus-x11
    "$@"
)

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$p")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing missing packages: ${missing[*]}"
if ! command -v apt-get >/dev/null 2>&1; then
    echo "This machine has no apt-get. Install these packages (Debian 12 names) by hand: ${missing[*]}" >&2
    exit 1
fi
if [ "$(id -u)" -ne 0 ] && ! command -v sudo >/dev/null 2>&1; then
    echo "Installing needs root rights and there is no sudo. As root, run:" >&2
    echo "  apt-get update && apt-get install -y ${missing[*]}" >&2
    exit 1
fi
export DEBIAN_FRONTEND=noninteractive
# Another install (a second build, the desktop's updater) may hold apt's lock for a while.
lock=(-o DPkg::Lock::Timeout=600)
as_root apt-get "${lock[@]}" update -qq
as_root apt-get "${lock[@]}" install -y -qq --no-install-recommends "${missing[@]}"
