#!/usr/bin/env bash
# Fails when a C++ file of the tree strays from .clang-format (clang-format -i FILE fixes it).
set -eu
cd "${1:-$(dirname "$0")/..}"
files=$(git ls-files '*.cpp' '*.h' 2>/dev/null || find src tests tools bench fuzz -name '*.cpp' -o -name '*.h')
# shellcheck disable=SC2086
if ! out=$(printf '%s\n' $files | xargs clang-format --dry-run -Werror 2>&1); then
  echo "$out" | grep -E "^[^ ].*: error:" | cut -d: -f1 | sort -u | sed 's/^/not in the style of .clang-format: /'
  exit 1
fi
echo "format ok"
