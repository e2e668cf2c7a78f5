#!/usr/bin/env bash
# Format check and static analysis.
#   bash scripts/lint.sh [BASE]   format check of the C++ lines changed since BASE (default:
#                                 origin's main, else main), then clang-tidy over every file in
#                                 build/compile_commands.json (.clang-tidy says which checks)
#   LINT_ALL=1                    format check of the whole tree (once it has been formatted)
#   LINT_TIDY=0                   format check only
#   LINT_JOBS=N                   clang-tidy processes (default: all cores)
# Exits 1 when a file is not formatted or clang-tidy reports a fault.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${LINT_BUILD:-build}
JOBS=${LINT_JOBS:-$(nproc)}
status=0

if [ "${LINT_ALL:-0}" = "1" ]; then
  mapfile -t files < <(git ls-files '*.cpp' '*.h')
  if ! clang-format --dry-run --Werror "${files[@]}"; then
    echo "lint: not formatted as .clang-format says (clang-format -i FILE fixes it)" >&2
    status=1
  fi
else
  # Only the lines changed since the merge base (the tree is not formatted as a whole yet).
  base=${1:-$(git rev-parse --verify -q origin/main || git rev-parse --verify -q main || echo HEAD)}
  out=$(git clang-format --diff --extensions cpp,h "$(git merge-base "$base" HEAD)" -- || true)
  if [ -n "$out" ] && ! grep -qE "^(no modified files to format|clang-format did not modify any files)$" <<<"$out"; then
    printf '%s\n' "$out"
    echo "lint: changed lines not formatted as .clang-format says (git clang-format $base fixes them)" >&2
    status=1
  fi
fi

if [ "${LINT_TIDY:-1}" = "1" ]; then
  if [ ! -f "$BUILD/compile_commands.json" ]; then
    echo "lint: no $BUILD/compile_commands.json: configure the build first" >&2
    exit 2
  fi
  # Only the project's own sources; generated and third-party files are not ours to fix.
  if ! run-clang-tidy -quiet -p "$BUILD" -j "$JOBS" "$PWD/(app|bench|core|engine|game|kit|savedata|tests|tools)/" \
      > "$BUILD/clang-tidy.log" 2>&1; then
    status=1
  fi
  if grep -E "(warning|error):" "$BUILD/clang-tidy.log" | grep -v "^Suppressed" | sort -u | grep .; then
    status=1
  fi
  echo "lint: clang-tidy log in $BUILD/clang-tidy.log"
fi
exit $status
