#!/usr/bin/env bash
# Installs what the Windows build, its packages and its runs under Wine need, on top
# of the Linux build's packages, and only what is missing. 64-bit Wine alone: the
# programs, their tests and the installer are all 64-bit. Wine's own fonts stand in for
# the Windows dialog fonts (Tahoma behind "MS Shell Dlg").
# As long as Qt for Windows is not built (scripts/windows/cross_qt.sh builds it once
# from Debian's qt6-base source, which apt-get source fetches), it also makes sure that
# apt has source lines: where apt's sources have no deb-src line, it adds those of
# bookworm, bookworm-updates and bookworm-security (main) in
# /etc/apt/sources.list.d/debian-src.sources, says so, and updates apt's lists.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../lib.sh
source "$here/../lib.sh"

bash "$here/../install_deps.sh" \
    g++-mingw-w64-x86-64-posix ninja-build perl \
    qt6-translations-l10n nsis zip \
    wine64 fonts-wine imagemagick xclip "$@"

bash "$here/cross_qt.sh" --built 2>/dev/null && exit 0
grep -rqs '^Types:.*deb-src\|^deb-src ' /etc/apt/sources.list /etc/apt/sources.list.d/ && exit 0
sources=/etc/apt/sources.list.d/debian-src.sources
echo "Adding the source lines of bookworm to apt's sources ($sources), for the Qt source of the Windows build"
as_root tee "$sources" >/dev/null <<'SRC'
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg

Types: deb-src
URIs: http://deb.debian.org/debian-security
Suites: bookworm-security
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SRC
as_root apt-get -o DPkg::Lock::Timeout=600 update -qq
