#!/usr/bin/env bash
# Builds the sanitizer debug build and the release build and runs the whole suite on both.
set -eu
cd "$(dirname "$0")/.."
scripts/install-deps.sh
extra=""
[ "${CI:-}" = true ] && extra="-DSPADES_WERROR=ON"
jobs=$(nproc)
for preset in debug release; do
  cmake --preset "$preset" $extra >/dev/null
  cmake --build --preset "$preset" -j"$jobs"
  ctest --preset "$preset" -j"$jobs"
done
