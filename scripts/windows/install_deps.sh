#!/usr/bin/env bash
# Installs what the Windows build, its packages and its runs under Wine need, on top
# of the Linux build's packages, and only what is missing. 64-bit Wine alone: the
# programs, their tests and the installer are all 64-bit. Wine's own fonts stand in for
# the Windows dialog fonts (Tahoma behind "MS Shell Dlg").
set -euo pipefail
exec bash "$(dirname "$0")/../install_deps.sh" \
    g++-mingw-w64-x86-64-posix ninja-build perl \
    qt6-translations-l10n nsis \
    wine64 fonts-wine imagemagick xclip "$@"
