#!/usr/bin/env bash
# Checks every shell script of the project with ShellCheck and names each finding;
# any finding, of any level, fails. A script is a file of the work tree that git
# tracks or does not ignore, named *.sh or *.sh.in (the templates of installed
# scripts), or one whose first line starts it with sh, bash or dash. Sourced files
# are followed from the `# shellcheck source=` line before each `source`, relative to
# the script. Changes no file.
# Usage: check_shell.sh [FILE...]   (default: every shell script of the project)
set -euo pipefail

if ! command -v shellcheck >/dev/null 2>&1; then
    echo "shellcheck is missing: make deps installs it (Debian package shellcheck)." >&2
    exit 1
fi

if [ $# -gt 0 ]; then
    scripts=("$@")
else
    cd "$(dirname "$0")/.."
    scripts=()
    while IFS= read -r file; do
        [ -f "$file" ] || continue
        case $file in
        *.sh | *.sh.in) scripts+=("$file") ;;
        *) head -n 1 -- "$file" | grep -qE '^#!.*[/ ](ba|da)?sh( |$)' && scripts+=("$file") ;;
        esac
    done < <(git ls-files --cached --others --exclude-standard)
fi
if [ ${#scripts[@]} -eq 0 ]; then
    echo "No shell scripts to check." >&2
    exit 1
fi

if ! shellcheck --external-sources --source-path=SCRIPTDIR -- "${scripts[@]}"; then
    echo "ShellCheck has findings in the shell scripts above (of ${#scripts[@]} checked)." >&2
    exit 1
fi
echo "All ${#scripts[@]} shell scripts pass ShellCheck."
