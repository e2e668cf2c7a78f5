#!/usr/bin/env bash
# The browser test: builds the web version, then plays it in Debian's chromium (headless, software
# WebGL 2) through puppeteer-core from the npm registry, as a phone would by touch. Screenshots
# and the measured frame rates land in build-web/browser-test/out/.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/web.sh --build
if ! command -v npm >/dev/null; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends npm
fi
T=build-web/browser-test
mkdir -p "$T"
# The test runs from beside its node_modules (module imports resolve from the script's folder).
cp tests/web/package.json tests/web/browser-test.mjs "$T/"
(cd "$T" && npm install --no-audit --no-fund --silent --no-package-lock)
# The page as served for real (nginx with the tree's settings, compressed files) for the loading
# checks; stopped when the test ends.
SERVE_PORT=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
bash scripts/web-serve.sh build-web/site "$SERVE_PORT" >"$T/nginx.log" 2>&1 &
SERVER=$!
trap 'kill "$SERVER" 2>/dev/null || true' EXIT
for _ in $(seq 50); do
  python3 -c "import urllib.request, sys; urllib.request.urlopen(sys.argv[1])" "http://127.0.0.1:$SERVE_PORT/" 2>/dev/null && break
  sleep 0.1
done
HAUL_SERVED_URL="http://127.0.0.1:$SERVE_PORT/" node "$T/browser-test.mjs" build-web/site "$T/out"

# For comparison, the desktop build under Mesa at the same drawing size (when it is built):
# frames drawn over the wall time of a 600-frame autoplay run in a virtual display.
if [ -x build/haul ] && command -v xvfb-run >/dev/null; then
  d=$(mktemp -d)
  t0=$(date +%s.%N)
  xvfb-run -a -s "-screen 0 1080x1920x24" build/haul --width 720 --height 1280 --no-vsync --autoplay \
    --frames 600 --data-dir "$d" >/dev/null 2>&1 || true
  t1=$(date +%s.%N)
  rm -rf "$d"
  python3 -c "import sys; print('[browser-test] desktop build under Mesa, 720 x 1280: %.1f fps (600 frames, start-up included)' % (600 / (float(sys.argv[2]) - float(sys.argv[1]))))" "$t0" "$t1"
fi
