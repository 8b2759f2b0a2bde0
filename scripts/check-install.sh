#!/usr/bin/env bash
# Checks an installed game under PREFIX (a scratch install of /usr, or any --prefix): the
# menu entry and metainfo validate, icons and manuals are in place, and both programs start
# from another folder, headless, reading their assets from under PREFIX.
# usage: scripts/check-install.sh PREFIX VERSION
set -u
[ $# = 2 ] || { echo "usage: $0 PREFIX VERSION" >&2; exit 2; }
prefix=$(realpath "$1")
version=$2
id=com.cardhaven.spades
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "install check ($prefix): $*" >&2; exit 1; }

desktop=$prefix/share/applications/$id.desktop
metainfo=$prefix/share/metainfo/$id.metainfo.xml
desktop-file-validate "$desktop" || fail "$desktop does not validate"
appstreamcli validate --no-net --pedantic "$metainfo" >"$work/as.txt" 2>&1 || { cat "$work/as.txt"; fail "$metainfo does not validate"; }
grep -qF "<release version=\"$version\"" "$metainfo" || fail "the metainfo lacks release $version"
grep -qF "\"applicationIdentifier\": \"$id\"" "$prefix/share/spades/assets/settings.json" \
  || fail "the applicationIdentifier setting is not the desktop's name for the game, $id"
program=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$desktop")
[ -x "$prefix/bin/$program" ] || fail "the menu entry starts $program, which is not in $prefix/bin"
icon=$(sed -n 's/^Icon=//p' "$desktop")
for size in 16 22 24 32 48 64 128 256 512; do
  png=$prefix/share/icons/hicolor/${size}x$size/apps/$icon.png
  [ -s "$png" ] || fail "no $size px icon $png"
  # A PNG's width and height are the big-endian words at bytes 16 and 20.
  dims=$(od -An -tu1 -j16 -N8 "$png" | awk '{print $1*16777216+$2*65536+$3*256+$4 "x" $5*16777216+$6*65536+$7*256+$8}')
  [ "$dims" = "${size}x$size" ] || fail "$png is $dims"
done

cd "$work"  # the programs must not depend on the folder they start in
export HOME=$work/home XDG_DATA_HOME=$work/home/data XDG_CACHE_HOME=$work/home/cache
unset SPADES_ASSET_DIR
mkdir -p "$HOME"
for program in spades spades-sim; do
  page=$prefix/share/man/man6/$program.6.gz
  LC_ALL=C MANWIDTH=80 man -l --warnings "$page" >"$work/man.txt" 2>"$work/man.err" || fail "man -l $page failed"
  [ -s "$work/man.err" ] && { cat "$work/man.err"; fail "man -l $page warns"; }
  grep -q "^NAME" "$work/man.txt" || fail "$page has no NAME section"
  # Every option the program lists for itself is in its manual.
  [ "$(timeout 10 "$prefix/bin/$program" --version)" = "$program $version" ] || fail "$program --version is not \"$program $version\""
  source=$(gzip -dc "$page" | sed 's/\\-/-/g')
  for option in $(timeout 10 "$prefix/bin/$program" --help | grep -oE -- '--[a-z][a-z-]*' | sort -u); do
    grep -qF -- "$option" <<<"$source" || fail "$page does not describe $option (its source is dist/$program.6.in)"
  done
done

timeout 120 "$prefix/bin/spades" --headless --virtual-time --seed 1 --quit-at 1 --data-dir "$work/data" \
  >"$work/spades.out" 2>"$work/spades.err" || { tail -20 "$work/spades.err"; fail "spades did not run headless"; }
grep -qF "Settings file $prefix/share/spades/assets/settings.json read" "$work/spades.err" \
  || { tail -20 "$work/spades.err"; fail "spades did not read its assets from $prefix/share/spades/assets"; }
[ -s "$work/data/spades.log" ] || fail "spades kept nothing in its --data-dir"
[ -z "$(ls -A "$HOME")" ] || fail "spades wrote into the home folder despite --data-dir: $(ls -A "$HOME")"
timeout 60 "$prefix/bin/spades-sim" play --games 2 --seed 1 >"$work/sim.out" 2>&1 \
  || { cat "$work/sim.out"; fail "spades-sim play failed"; }
echo "install check ok: $prefix"
