#!/usr/bin/env bash
# Builds the Debian package build/package/package/spades_VERSION_amd64.deb from a release
# build of its own, checks it (scripts/check-package.sh), and renders the store screenshot
# the metainfo names into build/package/package/screenshots/.
set -eu
cd "$(dirname "$0")/.."
scripts/install-deps.sh
extra=""
[ "${CI:-}" = true ] && extra="-DSPADES_WERROR=ON"
cmake --preset package $extra >/dev/null
cmake --build --preset package -j"$(nproc)"
rm -f build/package/package/spades_*.deb
cpack --preset package >/dev/null
deb=$(ls build/package/package/spades_*_amd64.deb)
scripts/check-package.sh "$deb"

shots=build/package/package/screenshots
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
mkdir -p "$shots"
build/package/src/app/spades --headless --virtual-time --seed 3 --table Classic:2 --autoplay 1 --data-dir "$data" \
  --screenshot "$shots/table.png" --at 30 --quit-at 31 >/dev/null 2>"$data/err" || { cat "$data/err"; exit 1; }
echo "package: $deb; screenshot for the metainfo: $shots/table.png"
