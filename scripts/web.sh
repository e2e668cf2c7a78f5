#!/usr/bin/env bash
# Builds Haul for the browser (WebAssembly + WebGL 2) and serves it on this machine:
#   bash scripts/web.sh            build, then serve on http://127.0.0.1:8080/ (PORT=... to change)
#   bash scripts/web.sh --build    build only
# The first run installs emscripten and builds the libraries from Debian's sources
# (scripts/web-deps.sh, kept in build-web/deps/); the page is build-web/site/, every file in it
# also stored brotli- and gzip-compressed. It is served by Debian's nginx with the tree's own
# settings (packaging/nginx/haul-site.conf, the ones to deploy it with), which send the
# compressed files as they are.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/web-deps.sh
export NODE_PATH=/usr/share/nodejs
emcmake cmake -S . -B build-web -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build-web -j"${HAUL_JOBS:-$(nproc)}" --target haul_site
[ "${1:-}" = "--build" ] && exit 0
PORT=${PORT:-8080}
exec bash scripts/web-serve.sh build-web/site "$PORT"
