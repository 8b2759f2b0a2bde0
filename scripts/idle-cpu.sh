#!/usr/bin/env bash
# The game's share of one core while it waits for the user, in a window on a virtual X
# server: the lobby (its timer ticking) and a table waiting for the user's bid.
#   scripts/idle-cpu.sh [BIN] [SECONDS]     (needs xvfb: apt-get install xvfb)
# SDL_RENDER_DRIVER=software|opengl in the environment picks SDL's renderer.
set -eu
bin=${1:-build/release/src/game/spades}
span=${2:-20}
settle=10
command -v Xvfb >/dev/null || { echo "idle-cpu: Xvfb is not installed (apt-get install xvfb)" >&2; exit 2; }
display=:$((90 + RANDOM % 400))
Xvfb "$display" -screen 0 1600x900x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
work=$(mktemp -d)
trap 'kill $xvfb 2>/dev/null; rm -rf "$work"' EXIT
sleep 2
hz=$(getconf CLK_TCK)
for scene in lobby table; do
  args=(--data-dir "$work/$scene")
  [ "$scene" = table ] && args+=(--table Classic:0)
  DISPLAY=$display "$bin" "${args[@]}" >"$work/$scene.log" 2>&1 &
  pid=$!
  sleep "$settle"
  read -r u1 s1 < <(awk '{print $14, $15}' "/proc/$pid/stat")
  t1=$(date +%s%N)
  sleep "$span"
  read -r u2 s2 < <(awk '{print $14, $15}' "/proc/$pid/stat")
  t2=$(date +%s%N)
  kill -TERM "$pid"
  wait "$pid" 2>/dev/null || true
  awk -v c=$(( (u2 + s2) - (u1 + s1) )) -v hz="$hz" -v ns=$(( t2 - t1 )) -v scene="$scene" \
    'BEGIN { printf "%s: %.1f%% of a core\n", scene, 100 * c / hz / (ns / 1e9) }'
  grep -h "drawing with" "$work/$scene.log" | head -1
done
