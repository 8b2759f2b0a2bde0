#!/usr/bin/env bash
# Builds the release game and starts it; extra arguments go to the game.
set -eu
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release -j"$(nproc)" --target spades
exec build/release/src/game/spades "$@"
