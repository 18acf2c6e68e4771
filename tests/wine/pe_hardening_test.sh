#!/usr/bin/env bash
# The hardening of every program and library of the Windows folder, as the PE files
# say it (mingw-w64's objdump): address space layout randomisation with 64-bit
# addresses and the relocations it needs (DYNAMIC_BASE, HIGH_ENTROPY_VA, a .reloc
# section), no execution of data pages (NX_COMPAT), and stack protection (the check
# __stack_chk_fail imported from libssp) in all but the compiler's own runtime, which
# Debian builds without it. The installer's flags are only shown: NSIS' stub has no
# relocations. Usage: pe_hardening_test.sh WINDOWS_BUILD_DIR
set -uo pipefail
# shellcheck source=../../scripts/lib.sh
source "$(dirname "$0")/../../scripts/lib.sh"
build=${1:?usage: pe_hardening_test.sh WINDOWS_BUILD_DIR}
folders=("$build"/*-windows-x64)
[ -d "${folders[0]}" ] || { die "no *-windows-x64 folder in $build (make windows)"; }
folder=${folders[0]}
objdump=x86_64-w64-mingw32-objdump
command -v "$objdump" >/dev/null || die "$objdump is missing (Debian package binutils-mingw-w64-x86-64)"

failures=0
# The compiler's runtime libraries as Debian ships them.
unprotected_runtime=(libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll libssp-0.dll)
checked=0
while IFS= read -r -d '' file; do
    name=${file#"$folder"/}
    headers=$("$objdump" -p "$file") || { fail "$name: objdump cannot read it"; continue; }
    characteristics=$(sed -n '/^DllCharacteristics/,/^SizeOfStackReserve/p' <<<"$headers")
    for flag in DYNAMIC_BASE HIGH_ENTROPY_VA NX_COMPAT; do
        grep -qw "$flag" <<<"$characteristics" || fail "$name: DllCharacteristics lack $flag"
    done
    "$objdump" -h "$file" | awk '{print $2}' | grep -qx '\.reloc' || fail "$name has no .reloc section"
    base=${name##*/}
    if [[ " ${unprotected_runtime[*]} " != *" $base "* ]]; then
        grep -qw __stack_chk_fail <<<"$headers" || fail "$name imports no __stack_chk_fail: built without stack protection"
    fi
    checked=$((checked + 1))
done < <(find "$folder" -type f \( -iname '*.exe' -o -iname '*.dll' \) -print0 | sort -z)
[ "$checked" -gt 0 ] || fail "no programs or libraries in $folder"

for setup in "$build"/*-setup.exe; do
    [ -f "$setup" ] || continue
    flags=$("$objdump" -p "$setup" | sed -n '/^DllCharacteristics/,/^SizeOfStackReserve/p' | awk 'NR > 1 && NF == 1 {print $1}' | paste -sd ' ')
    relocations=no
    "$objdump" -h "$setup" | awk '{print $2}' | grep -qx '\.reloc' && relocations=yes
    echo "$(basename "$setup") (NSIS' stub): $flags; relocations: $relocations"
done

if [ "$failures" -gt 0 ]; then
    echo "$failures PE hardening checks failed" >&2
    exit 1
fi
echo "PE hardening checks passed: $checked programs and libraries in $(basename "$folder")"
