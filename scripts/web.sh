#!/usr/bin/env bash
# Builds Haul for the browser (WebAssembly + WebGL 2) and serves it on this machine:
#   bash scripts/web.sh            build, then serve on http://127.0.0.1:8080/ (PORT=... to change)
#   bash scripts/web.sh --build    build only
# The first run installs emscripten and builds the libraries from Debian's sources
# (scripts/web-deps.sh, kept in build-web/deps/); the page is build-web/site/.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/web-deps.sh
export NODE_PATH=/usr/share/nodejs
emcmake cmake -S . -B build-web -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build-web -j"${HAUL_JOBS:-$(nproc)}" --target haul
[ "${1:-}" = "--build" ] && exit 0
PORT=${PORT:-8080}
echo "Haul is served on http://127.0.0.1:$PORT/ (Ctrl+C stops)"
exec python3 -m http.server "$PORT" --bind 127.0.0.1 --directory build-web/site
