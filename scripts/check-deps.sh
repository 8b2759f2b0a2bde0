#!/usr/bin/env bash
# Fails when a folder includes from a layer it must not depend on.
set -u
root=${1:-$(dirname "$0")/..}
cd "$root" || exit 2
bad=0
check() { # folder, forbidden include pattern
  local hits
  hits=$(grep -rnE "#include [<\"]($2)" "$1" 2>/dev/null)
  if [ -n "$hits" ]; then echo "$1 must not include $2:"; echo "$hits"; bad=1; fi
}
check src/core 'app/|ui/|table/|player/|lobby/|services/|autopilot/|game/|SDL'
check src/rules 'app/|ui/|table/|player/|lobby/|services/|autopilot/|game/|SDL'
check tools/sim 'app/|ui/|table/|player/|lobby/|services/|autopilot/|game/|SDL'
check src/app/engine 'app/platform|app/render|ui/|table/|player/|lobby/|services/|autopilot/|game/|SDL'
check src/app/platform 'app/render|ui/|table/|player/|lobby/|services/|autopilot/|game/|SDL'
check src/ui 'app/render|table/|player/|lobby/|services/|autopilot/|game/|SDL'
check src/player 'app/render|table/|lobby/|services/|autopilot/|game/|SDL'
check src/services 'app/render|table/screens|lobby/|autopilot/|game/|SDL'
check src/table/screens 'app/render|lobby/|autopilot/|game/|SDL'
check src/lobby 'app/render|autopilot/|game/|SDL'
check src/autopilot 'app/render|game/|SDL'
# The autopilot drives the game from outside: no shipped screen knows of it.
hits=$(grep -rniE "autopilot|autoplay" src/table/screens src/lobby src/player src/ui src/services 2>/dev/null)
if [ -n "$hits" ]; then echo "screens must not mention the autopilot:"; echo "$hits"; bad=1; fi
# Includes name their folder from src/ (or the tools, tests, bench roots): a path that climbs
# with ".." hides which layer it reaches into.
hits=$(grep -rnE '#include [<"](\.\./|[^">]*/\.\./)' src tools tests bench fuzz 2>/dev/null)
if [ -n "$hits" ]; then echo "includes must not climb with \"..\":"; echo "$hits"; bad=1; fi
# Colours come from the kit's palette (src/ui/Kit.h): no screen mixes its own. The art code
# (src/app/render) paints with its own, and the engine's nodes keep their neutral defaults.
colour='Color *\{[^}]*[0-9]|Color +[A-Za-z_][A-Za-z0-9_]* *\{[^}]*[0-9]|Rgb\(|(color|Tint|tint) *= *\{ *[0-9.-]|shadow *= *\{ *true, *\{ *[0-9]'
hits=$(grep -rnE "$colour" src --include='*.cpp' --include='*.h' 2>/dev/null | grep -vE '^src/(ui|app/render|app/engine)/')
if [ -n "$hits" ]; then echo "literal colours outside the kit and the art code (name them in the palette):"; echo "$hits"; bad=1; fi
[ $bad = 0 ] && echo "dependency direction ok"
exit $bad
