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
check src/core 'app/|table/|player/|lobby/|services/|SDL'
check src/table/rules 'app/|table/screens|player/|lobby/|services/|SDL'
check tools/sim 'app/|table/screens|player/|lobby/|services/|SDL'
check src/app/engine 'app/platform|app/render|table/|player/|lobby/|services/|SDL'
check src/app/platform 'app/render|table/|player/|lobby/|services/|SDL'
check src/ui 'app/render|table/|player/|lobby/|services/|SDL'
check src/player 'app/render|table/screens|lobby/|services/|SDL'
check src/services 'app/render|table/screens|lobby/|SDL'
check src/table/screens 'app/render|lobby/|SDL'
check src/lobby 'app/render|SDL'
[ $bad = 0 ] && echo "dependency direction ok"
exit $bad
