# shellcheck shell=bash
# Sourced by the scripts that run the Windows build under Wine: 64-bit Wine only, a
# fresh prefix per run, nothing written into the user's desktop menus.
#   wine_prefix <folder>   makes a fresh prefix there, its wineserver running and
#                          wineboot done, and exports WINEPREFIX for it
#   wine_end               ends the wineserver of the current WINEPREFIX and waits
# Needs WINE_SCRATCH: a scratch folder that the caller removes.

WINE=${WINE:-/usr/lib/wine/wine64}
WINESERVER=${WINESERVER:-/usr/lib/wine/wineserver}
[ -x "$WINE" ] || WINE=$(command -v wine64 || true)
[ -x "$WINESERVER" ] || WINESERVER=$(command -v wineserver || true)
if [ -z "$WINE" ] || [ -z "$WINESERVER" ]; then
    echo "No 64-bit Wine (install wine64: bash scripts/windows/install_deps.sh)" >&2
    exit 1
fi
export WINEDEBUG=${WINEDEBUG:--all}
# No menu entries, desktop links or file associations for the host, no Mono or Gecko.
export WINEDLLOVERRIDES="winemenubuilder.exe=d;mscoree=d;mshtml=d"
export XDG_DATA_HOME=$WINE_SCRATCH/xdg-data XDG_CONFIG_HOME=$WINE_SCRATCH/xdg-config
export LC_ALL=C.UTF-8

wine_prefix() {
    export WINEPREFIX=$1
    mkdir -p "$WINEPREFIX"
    "$WINESERVER" -p
    timeout 180 "$WINE" wineboot -i >/dev/null 2>&1 || { echo "wineboot failed in $WINEPREFIX" >&2; return 1; }
    # There is no "Segoe UI" under Wine: Wine lists that one name as a family of its
    # own, made of an installed font's faces.
    timeout 60 "$WINE" reg add 'HKCU\Software\Wine\Fonts\Replacements' \
        /v 'Segoe UI' /d 'DejaVu Sans' /f >/dev/null 2>&1 || return 1
    # Windows' message font, Qt's default font, is "Segoe UI" 9 pt. Wine's own, "MS Shell
    # Dlg", is no family that Qt's font database under Wine can resolve: line edits
    # would show no text. The value is a LOGFONTW: height -12 (9 pt at 96 dpi), width,
    # escapement, orientation, weight 400, italic, underline, strike-out,
    # DEFAULT_CHARSET, four precision bytes, then the face name in 32 UTF-16 units.
    local face
    face=$(printf 'Segoe UI' | iconv -t UTF-16LE | od -An -tx1 | tr -d ' \n')
    while [ ${#face} -lt 128 ]; do face+=00; done
    timeout 60 "$WINE" reg add 'HKCU\Control Panel\Desktop\WindowMetrics' /v MessageFont /t REG_BINARY \
        /d "f4ffffff000000000000000000000000900100000000000100000000$face" /f >/dev/null 2>&1
}

wine_end() {
    [ -n "${WINEPREFIX:-}" ] || return 0
    "$WINESERVER" -k 2>/dev/null || true
    timeout 30 "$WINESERVER" -w 2>/dev/null || true
}
