#!/usr/bin/env bash
# The checks before a commit that build nothing: the format of every C++ file
# (check_format.sh, clang-format 14) and ShellCheck over every shell script
# (check_shell.sh). Runs both, and fails when either finds anything. Changes no file.
# Usage: lint.sh
set -euo pipefail

scripts=$(cd "$(dirname "$0")" && pwd)
status=0
bash "$scripts/check_format.sh" || status=1
bash "$scripts/check_shell.sh" || status=1
exit "$status"
