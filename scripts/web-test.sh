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
node "$T/browser-test.mjs" build-web/site "$T/out"
