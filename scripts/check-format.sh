#!/usr/bin/env bash
# Fails when a tracked C++ file differs from what clang-format makes of it with the tree's
# .clang-format (clang-format -i --style=file <file> mends one).
#   check-format.sh [tree]
set -euo pipefail
cd "${1:-$(dirname "$0")/..}"
command -v clang-format >/dev/null || { echo "check-format: clang-format is not installed" >&2; exit 2; }
git ls-files -z '*.cpp' '*.h' | xargs -0 -P"$(nproc)" -n 50 clang-format --dry-run -Werror --style=file
