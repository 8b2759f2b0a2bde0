#!/usr/bin/env bash
# Builds the sanitizer debug build and the release build and runs the whole suite on both,
# then packages the release build and checks the package, then runs the fuzz targets (clang)
# for a short bounded run each. The code style (.clang-format) is checked first.
set -eu
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/check-format.sh  # seconds: the style first, before anything is built
extra=""
[ "${CI:-}" = true ] && extra="-DSPADES_WERROR=ON"
jobs=${JOBS:-$(nproc)}  # JOBS caps it on a shared machine
for preset in debug release; do
  cmake --preset "$preset" $extra >/dev/null
  cmake --build --preset "$preset" -j"$jobs"
  ctest --preset "$preset" -j"$jobs"
done
# The Debian package from the release build, unpacked into a scratch root and started there.
rm -f build/release/package/spades_*.deb
cpack --config build/release/CPackConfig.cmake -B build/release/package >/dev/null
scripts/check-package.sh build/release/package/spades_*_amd64.deb
cmake --preset fuzz $extra >/dev/null
cmake --build --preset fuzz -j"$jobs"
ctest --preset fuzz -j"$jobs"
