#!/usr/bin/env bash
# Checks that C++ files are formatted as the project's .clang-format asks, with
# clang-format 14, and names every file that is not. Changes no file
# (clang-format-14 -i FILE formats one). Without FILE it checks every tracked *.cpp
# and *.h. Only clang-format: lint.sh runs this and ShellCheck (check_shell.sh).
# Usage: check_format.sh [FILE...]   (C++ files)
set -euo pipefail

format=$(command -v clang-format-14 || true)
if [ -z "$format" ]; then
    echo "clang-format-14 is missing: make deps installs it (Debian package clang-format-14)." >&2
    exit 1
fi

if [ $# -gt 0 ]; then
    files=("$@")
else
    cd "$(dirname "$0")/.."
    mapfile -t files < <(git ls-files '*.cpp' '*.h')
fi
if [ ${#files[@]} -eq 0 ]; then
    echo "No C++ files to check." >&2
    exit 1
fi

unformatted=()
for file in "${files[@]}"; do
    if report=$("$format" --style=file --dry-run -Werror "$file" 2>&1); then
        continue
    fi
    # Anything but a formatting difference (a missing file, a broken style) is an error.
    if ! grep -q -- '-Wclang-format-violations' <<<"$report"; then
        echo "$report" >&2
        echo "clang-format could not check $file" >&2
        exit 1
    fi
    unformatted+=("$file")
done

if [ ${#unformatted[@]} -gt 0 ]; then
    echo "Not formatted as .clang-format asks (${#unformatted[@]} of ${#files[@]} C++ files):" >&2
    printf '  %s\n' "${unformatted[@]}" >&2
    echo "Format them with: clang-format-14 -i FILE..." >&2
    exit 1
fi
echo "All ${#files[@]} C++ files are formatted as .clang-format asks."
