#!/usr/bin/env bash
# The include check passes on the tree and refuses a copy of it with one fault put in: an
# include against the table, a back end's header above the engine.
set -u
src=$(cd "$(dirname "$0")/../.." && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail=0

# case name | file to change | how (append LINE, or drop LINE) | expected: ok, or a piece of the message
cases=(
  'tree as it is||||ok'
  'ui includes the game manager|game/ui/FuelGauge.cpp|append|#include "game/session/GameManager.h"|game/ui/FuelGauge.cpp:'
  'flow includes a screen|game/flow/Track.cpp|append|#include "game/ui/Screen.h"|game/flow may not include game/ui/Screen.h'
  'game includes SDL|game/ui/FuelGauge.cpp|append|#include <SDL.h>|is a back end'"'"'s header'
  'camera includes a vehicle|game/camera/OverheadCam2.cpp|append|#include "game/vehicles/TruckController.h"|game/camera may not include game/vehicles/TruckController.h'
)
for c in "${cases[@]}"; do
  IFS='|' read -r name file how line want <<<"$c"
  rm -rf "$tmp/tree" && mkdir -p "$tmp/tree"
  for d in engine core savedata kit game app; do cp -r "$src/$d" "$tmp/tree/"; done
  if [ "$how" = append ]; then
    printf '%s\n' "$line" >>"$tmp/tree/$file"
  elif [ "$how" = drop ]; then
    grep -vxF "$line" "$src/$file" >"$tmp/tree/$file"
  fi
  out=$(python3 "$src/scripts/check_includes.py" "$tmp/tree" 2>&1)
  rc=$?
  if [ "$want" = ok ]; then
    [ $rc -eq 0 ] || { echo "FAIL $name: expected to pass, got:"; echo "$out"; fail=1; }
  elif [ $rc -eq 0 ] || ! grep -qF "$want" <<<"$out"; then
    echo "FAIL $name: expected a failure naming '$want', got (exit $rc):"; echo "$out"; fail=1
  fi
done
[ $fail -eq 0 ] && echo "include check: every case as expected"
exit $fail
