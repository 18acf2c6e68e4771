#!/usr/bin/env bash
# Builds the whole project with AddressSanitizer and UndefinedBehaviorSanitizer in
# build-asan and runs the whole test suite there. Any sanitizer report, leaks
# included, ends its test with a failing exit status, so the run fails. No leak
# is suppressed: the suite runs clean without a suppressions file.
# It needs what the normal build needs and nothing more: make test installs that
# before it comes here (on its own, run make deps first).
# Usage: sanitized_tests.sh   (JOBS=n sets the parallel build and test jobs)
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build-asan  # the binaryDir of the preset "sanitized"
jobs=${JOBS:-$(nproc)}

cmake -S "$root" --preset sanitized >/dev/null
cmake --build "$build" -j "$jobs"

# A report exits with this status rather than aborting: an abort would start Qt
# Test's crash handler, which attaches a debugger to print a second stack.
report_status=66

# LeakSanitizer needs to stop the process with ptrace, which some containers
# forbid; it is probed on a program that leaks, and left off only where it
# cannot work at all.
leaks=1
probe=$(mktemp -d)
trap 'rm -rf "$probe"' EXIT
printf '%s\n' '#include <cstdlib>' 'void *kept;' \
    'int main() { kept = std::malloc(64); kept = nullptr; return 0; }' >"$probe/leak.cpp"
if c++ -fsanitize=address -g "$probe/leak.cpp" -o "$probe/leak" 2>/dev/null; then
    if ASAN_OPTIONS=detect_leaks=1 "$probe/leak" >/dev/null 2>"$probe/leak.txt" \
        || ! grep -q 'detected memory leaks' "$probe/leak.txt"; then
        leaks=0
    fi
else
    leaks=0
fi
if [ "$leaks" = 0 ]; then
    echo "LeakSanitizer cannot run here: the sanitized suite checks memory errors and undefined behaviour, not leaks."
fi

export ASAN_OPTIONS="detect_leaks=$leaks:halt_on_error=1:exitcode=$report_status:check_initialization_order=1:detect_stack_use_after_return=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:exitcode=$report_status"

# Left out (labels in tests/CMakeLists.txt): the end-to-end tests and the screen-reader
# tests drive the real programs under Xvfb, openbox, weston and Orca, and their
# programs are children whose exit status nobody reads, so a report there could not
# fail the run (exit_status_unread); the package test builds and unpacks a .deb, which
# from a sanitized build would only package sanitized programs (packaging); and
# accessibility_150_test, whose program runs here at 100 % as accessibility_test
# (not_sanitized). The tests on Wayland run apart, without leak checks
# (leak_checks_off): Qt's Wayland plugin leaves libwayland-client's allocations behind
# at exit, which no code of ours makes, and with a compositor's keyboard also
# libxkbcommon's compose tables and its xdg-activation tokens. Of those, the title-bar
# tests read their programs' ends: a report ends a program, or its exit status.
ctest --test-dir "$build" --output-on-failure --no-tests=error -j "$jobs" \
    --timeout 900 -LE '^(exit_status_unread|packaging|not_sanitized|leak_checks_off)$'
ASAN_OPTIONS=${ASAN_OPTIONS/detect_leaks=$leaks/detect_leaks=0} \
    ctest --test-dir "$build" --output-on-failure --no-tests=error -j "$jobs" --timeout 900 \
    -L '^leak_checks_off$'
