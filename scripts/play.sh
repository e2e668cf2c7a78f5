#!/usr/bin/env bash
# Installs what is needed, builds, and starts the game: in a window when a display is present,
# otherwise a headless autoplay run that prints what happened.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)" --target haul
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec ./build/haul "$@"
else
  echo "No display: playing three levels headless with the autoplay bot."
  exec ./build/haul --headless --autoplay --levels 3 --report /dev/stdout "$@"
fi
