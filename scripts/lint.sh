#!/usr/bin/env bash
# Format check and static analysis.
#   bash scripts/lint.sh [BASE]   format check of the C++ lines changed since BASE (default:
#                                 origin's main, else main), then clang-tidy over the project's
#                                 sources in build/compile_commands.json (.clang-tidy says which checks)
#   LINT_ALL=1                    format check of the whole tree instead of the changed lines
#   LINT_FORMAT=0                 no format check
#   LINT_TIDY=0                   no clang-tidy
#   LINT_TIDY_TESTS=1             clang-tidy over the tests and benchmarks as well (slow)
#   LINT_JOBS=N                   clang-tidy processes (default: all cores)
#   LINT_BUILD=DIR                the build folder (default: build)
# A step whose tool is missing is skipped with a message (scripts/deps.sh installs both).
# Exits 1 when a file is not formatted or clang-tidy reports a finding.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${LINT_BUILD:-build}
JOBS=${LINT_JOBS:-$(nproc)}
status=0

if [ "${LINT_FORMAT:-1}" != "1" ]; then
  :
elif ! command -v clang-format >/dev/null; then
  echo "lint: clang-format not found (bash scripts/deps.sh installs it): format check skipped" >&2
elif [ "${LINT_ALL:-0}" = "1" ]; then
  # Every C++ source of the project; a table whose layout matters says so with clang-format off/on.
  if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    mapfile -t files < <(git ls-files '*.cpp' '*.cc' '*.h' '*.hpp' '*.inl')
  else
    mapfile -t files < <(find app bench cmake core engine game kit savedata tests tools \
                           -name '*.cpp' -o -name '*.cc' -o -name '*.h' -o -name '*.hpp' -o -name '*.inl' | sort)
  fi
  [ ${#files[@]} -gt 0 ] || { echo "lint: no C++ sources found" >&2; exit 2; }
  start=$SECONDS
  if ! clang-format --dry-run --Werror "${files[@]}"; then
    echo "lint: not formatted as .clang-format says (clang-format -i FILE fixes it)" >&2
    status=1
  fi
  echo "lint: format check of ${#files[@]} files in $((SECONDS - start)) s"
else
  base=${1:-$(git rev-parse --verify -q origin/main || git rev-parse --verify -q main || echo HEAD)}
  out=$(git clang-format --diff --extensions cpp,h "$(git merge-base "$base" HEAD)" -- || true)
  if [ -n "$out" ] && ! grep -qE "^(no modified files to format|clang-format did not modify any files)$" <<<"$out"; then
    printf '%s\n' "$out"
    echo "lint: changed lines not formatted as .clang-format says (git clang-format $base fixes them)" >&2
    status=1
  fi
fi

if [ "${LINT_TIDY:-1}" != "1" ]; then
  :
elif ! command -v clang-tidy >/dev/null || ! command -v run-clang-tidy >/dev/null; then
  echo "lint: clang-tidy not found (bash scripts/deps.sh installs it): static analysis skipped" >&2
elif [ ! -f "$BUILD/compile_commands.json" ]; then
  echo "lint: no $BUILD/compile_commands.json: configure the build first" >&2
  exit 2
else
  # The project's own sources: generated and third-party files are not ours to fix, and the
  # tests and benchmarks would triple the time for little (they run under the sanitizers).
  dirs="app|core|engine|game|kit|savedata|tools"
  [ "${LINT_TIDY_TESTS:-0}" = "1" ] && dirs="$dirs|tests|bench"
  start=$SECONDS
  if ! run-clang-tidy -quiet -p "$BUILD" -j "$JOBS" -header-filter="^$PWD/($dirs)/" "^$PWD/($dirs)/" \
      > "$BUILD/clang-tidy.log" 2>&1; then
    status=1
  fi
  sed -i 's/\x1b\[[0-9;]*m//g' "$BUILD/clang-tidy.log" # run-clang-tidy always asks for colour
  # The findings, each once (a header's shows up in every file that includes it).
  if grep -E "^/.*: (warning|error): " "$BUILD/clang-tidy.log" | sort -u | grep .; then
    echo "lint: clang-tidy findings above (details in $BUILD/clang-tidy.log)" >&2
    status=1
  elif [ $status -ne 0 ]; then
    tail -n 30 "$BUILD/clang-tidy.log" >&2
    echo "lint: clang-tidy failed (log in $BUILD/clang-tidy.log)" >&2
  fi
  echo "lint: clang-tidy on $JOBS processes in $((SECONDS - start)) s"
fi
exit $status
