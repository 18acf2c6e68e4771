#!/usr/bin/env bash
# The Windows build's tests, here under Wine: every cross-built Qt Test program
# through ctest (each run by tests/wine/wine_test.sh), on a virtual display of
# its own; then the zip and the installer end to end (tests/wine/e2e_wine.sh);
# then key files across the two systems (tests/wine/key_files_across.sh); then the
# PE hardening flags of the folder (tests/wine/pe_hardening_test.sh). Fails
# when any of them fails; every skipped test is named with its reason.
# Usage: scripts/windows/test.sh <Linux build folder> <Windows build folder>
set -euo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
# shellcheck source=../lib.sh
source "$root/scripts/lib.sh"
linux_build=${1:?usage: test.sh <Linux build folder> <Windows build folder>}
windows_build=${2:?usage: test.sh <Linux build folder> <Windows build folder>}
need_built "$windows_build/CTestTestfile.cmake" "make windows"

status=0
on_virtual_display ctest --test-dir "$windows_build" --output-on-failure --no-tests=error -j "${JOBS:-$(nproc)}" \
    || status=$?
# Qt Test prints each skip with its reason; ctest shows a passing test's output nowhere.
skips=$(grep -E '^SKIP +:' "$windows_build/Testing/Temporary/LastTest.log" || true)
if [ -n "$skips" ]; then
    echo "Skipped under Wine:"
    echo "$skips"
fi
[ "$status" -eq 0 ] || exit "$status"

bash "$root/tests/wine/e2e_wine.sh" "$windows_build"
bash "$root/tests/wine/key_files_across.sh" "$linux_build" "$windows_build"
bash "$root/tests/wine/pe_hardening_test.sh" "$windows_build"
