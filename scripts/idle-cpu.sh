#!/usr/bin/env bash
# The game's share of one core on every screen that rests, in a window on a virtual X
# server, with its decorations moving:
#   lobby         the lobby, its timer ticking (10 s after the start)
#   lobby-bonus   the lobby once the timer bonus offers "Collect It!" (its glow turning)
#   freechips     the free-chips popup over the lobby (its glow turning, sparkles)
#   wheel         the daily wheel waiting for SPIN (the text pulsing)
#   table-card    a Classic table after the user's bid, waiting for the user's card
#   review        the hand review of a game just played, at its first step
#   history       the profile's game history with that game
#   statistics    the statistics page with its charts
#   scripts/idle-cpu.sh [BIN] [SECONDS] [SCENE...]     (needs xvfb: apt-get install xvfb)
# The screens run side by side, each in its own game; SDL_RENDER_DRIVER=software|opengl
# in the environment picks SDL's renderer.
set -eu
bin=${1:-build/release/src/game/spades}
span=${2:-20}
shift $(($# < 2 ? $# : 2))
scenes=("$@")
[ ${#scenes[@]} -gt 0 ] || scenes=(lobby lobby-bonus freechips wheel table-card review history statistics)
command -v Xvfb >/dev/null || { echo "idle-cpu: Xvfb is not installed (apt-get install xvfb)" >&2; exit 2; }
display=:$((90 + RANDOM % 400))
Xvfb "$display" -screen 0 1600x900x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
work=$(mktemp -d)
pids=()
trap 'for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done; kill $xvfb 2>/dev/null; rm -rf "$work"' EXIT
sleep 2
hz=$(getconf CLK_TCK)

measure() {  # scene, seconds before the window opens, then the game's options
    local scene=$1 settle=$2
    shift 2
    DISPLAY=$display "$bin" --data-dir "$work/$scene" "$@" >"$work/$scene.log" 2>&1 &
    local pid=$!
    sleep "$settle"
    local u1 s1 u2 s2 t1 t2
    read -r u1 s1 < <(awk '{print $14, $15}' "/proc/$pid/stat")
    t1=$(date +%s%N)
    sleep "$span"
    read -r u2 s2 < <(awk '{print $14, $15}' "/proc/$pid/stat")
    t2=$(date +%s%N)
    kill -TERM "$pid"
    wait "$pid" 2>/dev/null || true
    awk -v c=$(((u2 + s2) - (u1 + s1))) -v hz="$hz" -v ns=$((t2 - t1)) -v scene="$scene" \
        'BEGIN { printf "%-12s %5.1f%% of a core\n", scene ":", 100 * c / hz / (ns / 1e9) }' >"$work/$scene.out"
    grep -h "drawing with" "$work/$scene.log" | head -1 >>"$work/$scene.out" || true
}

played() {  # a data folder holding one finished game, played headless beforehand
    "$bin" --headless --virtual-time --data-dir "$work/$1" --seed 3 --table Classic:0 --autoplay 1 >/dev/null 2>&1
    # The first lobby of a run offers sign-in; answered once, it stays answered.
    "$bin" --headless --virtual-time --data-dir "$work/$1" --back-at 3 --quit-at 4 >/dev/null 2>&1
}

for scene in "${scenes[@]}"; do
    case $scene in
        lobby) measure lobby 10 & ;;
        # The first timer bonus is due after a minute of play.
        lobby-bonus) measure lobby-bonus 70 & ;;
        freechips) measure freechips 10 --open freechips & ;;
        wheel) measure wheel 10 --open dailywheel & ;;
        # Bid 3 after seeing the cards; by 20 s the robots have led to the user.
        table-card) measure table-card 20 --seed 4 --table Classic:0 --key-at 7:s --key-at 8:3 & ;;
        review | history | statistics) { played "$scene" && measure "$scene" 10 --open "$scene"; } & ;;
        *) echo "idle-cpu: unknown screen $scene (lobby lobby-bonus freechips wheel table-card review history statistics)" >&2; exit 2 ;;
    esac
    pids+=($!)
done
for p in "${pids[@]}"; do wait "$p" || true; done
pids=()
for scene in "${scenes[@]}"; do cat "$work/$scene.out"; done
