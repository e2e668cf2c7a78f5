#!/usr/bin/env bash
# Installs what is needed, builds with warnings as errors, runs every test and clang-tidy, then
# runs the suites that benefit from it again under AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
JOBS=$(nproc)
# The whole tree is formatted with .clang-format; this check (two seconds) keeps it so.
HAUL_FORMAT_CHECK=1
if [ "$HAUL_FORMAT_CHECK" = "1" ]; then
  LINT_ALL=1 LINT_TIDY=0 bash scripts/lint.sh
fi

# The includes follow the one table of allowed directions between layers and game folders.
python3 scripts/check_includes.py

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DHAUL_WERROR=ON >/dev/null
cmake --build build -j"$JOBS"
# Window tests run under a virtual display when none is present.
if [ -z "${DISPLAY:-}" ] && command -v xvfb-run >/dev/null; then
  xvfb-run -a -s "-screen 0 1080x1920x24" ctest --test-dir build --output-on-failure -j"$JOBS"
else
  ctest --test-dir build --output-on-failure -j"$JOBS"
fi

# clang-tidy over the project's sources (not the tests), alone on the machine: about 14 minutes
# on two cores. Every finding fails the run. HAUL_SKIP_TIDY=1 leaves it out.
if [ "${HAUL_SKIP_TIDY:-0}" != "1" ]; then
  LINT_FORMAT=0 LINT_JOBS="$JOBS" bash scripts/lint.sh
fi

if [ "${HAUL_SKIP_SANITIZE:-0}" != "1" ]; then
  SAN_SUITES=(engine_runtime engine_assets engine_prefs savedata game_flow core game_vehicles game_cargo engine_physics engine_audio kit_audio game_train engine_input)
  cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DHAUL_WERROR=ON -DHAUL_SANITIZE=ON -DHAUL_BENCH=OFF >/dev/null
  targets=()
  for s in "${SAN_SUITES[@]}"; do
    [ -d "tests/${s/_//}" ] && targets+=("test_$s")
  done
  cmake --build build-asan -j"$JOBS" --target haul "${targets[@]}"
  regex=$(IFS='|'; echo "^(${SAN_SUITES[*]})\$")
  # Leak detection is on: these suites end with every object they made freed.
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --test-dir build-asan --output-on-failure -j"$JOBS" -R "$regex"
fi

# The browser test (web build with emscripten, played in headless chromium) is left out by
# default: on two cores its first run (libraries from source, game build, test) adds about half
# an hour. HAUL_WEB_TEST=1 adds it.
if [ "${HAUL_WEB_TEST:-0}" = "1" ]; then
  HAUL_JOBS="$JOBS" bash scripts/web-test.sh
fi
