#!/usr/bin/env bash
# Runs one libFuzzer target for a while over its seed corpus:
#   scripts/fuzz.sh TARGET SECONDS       builds the fuzz preset (clang) first
#   scripts/fuzz.sh --list               the targets
# New inputs go to build/fuzz/corpus/TARGET, a crash to build/fuzz/artifacts/. Exit 0 when
# the run found nothing. (ctest calls it as: fuzz.sh --built BUILD_DIR TARGET SECONDS, on a
# fixed seed, SPADES_FUZZ_SEED or 1, so the test command repeats; a run by hand draws one.)
set -eu
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build/fuzz"
if [ "${1:-}" = --list ]; then
  sed -n 's/^spades_fuzz(\([a-z_0-9]*\).*/\1/p' "$root/fuzz/CMakeLists.txt"
  exit 0
fi
seed_arg=
if [ "${1:-}" = --built ]; then
  build="$2"
  shift 2
  seed_arg="-seed=${SPADES_FUZZ_SEED:-1}"
else
  [ $# -eq 2 ] || { echo "usage: scripts/fuzz.sh TARGET SECONDS | --list" >&2; exit 2; }
  "$root/scripts/install-deps.sh"
  cmake --preset fuzz >/dev/null
  cmake --build --preset fuzz -j"$(nproc)"
fi
[ $# -eq 2 ] || { echo "usage: scripts/fuzz.sh TARGET SECONDS | --list" >&2; exit 2; }
target="$1"
seconds="$2"
case "$seconds" in '' | *[!0-9]*) echo "fuzz.sh: SECONDS must be a whole number" >&2; exit 2 ;; esac
bin="$build/fuzz/$target"
seeds="$root/fuzz/corpus/$target"
[ -x "$bin" ] || { echo "fuzz.sh: no target $target in $build (scripts/fuzz.sh --list)" >&2; exit 2; }
max_len=65536
[ -f "$build/fuzz/$target.max_len" ] && max_len=$(cat "$build/fuzz/$target.max_len")
mkdir -p "$build/corpus/$target" "$build/artifacts"
# The first folder takes what the run finds; the seeds are only read.
exec "$bin" $seed_arg -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len="$max_len" -print_final_stats=1 \
  -artifact_prefix="$build/artifacts/$target-" "$build/corpus/$target" "$seeds"
