#!/usr/bin/env bash
# Builds the sanitizer debug build and the release build and runs the whole suite on both,
# then the fuzz targets (clang) for a short bounded run each.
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
cmake --preset fuzz $extra >/dev/null
cmake --build --preset fuzz -j"$jobs"
ctest --preset fuzz -j"$jobs"
