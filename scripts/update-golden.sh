#!/usr/bin/env bash
# Rewrites the stored screenshots (tests/golden/*.png) from the current build: run it when
# a change to what the screens show is meant, look at the pictures, and commit them.
set -eu
cd "$(dirname "$0")/.."
build=${1:-build/release}
cmake --build "$build" -j6 --target table_tests lobby_tests
SPADES_UPDATE_GOLDEN=1 "$build/tests/table/table_tests" --gtest_filter='*Screenshot*'
SPADES_UPDATE_GOLDEN=1 "$build/tests/lobby/lobby_tests" --gtest_filter='*Screenshot*'
ls -l tests/golden
