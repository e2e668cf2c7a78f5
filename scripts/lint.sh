#!/usr/bin/env bash
# Format check and static analysis.
#   bash scripts/lint.sh [BASE]   format check of the C++ lines changed since BASE (default:
#                                 origin's main, else main) and of new files not yet added, then
#                                 clang-tidy over the project's sources in
#                                 build/compile_commands.json (.clang-tidy says which checks)
#   LINT_ALL=1                    format check of the whole tree (new files too) instead
#   LINT_CHANGED=1                clang-tidy only over the .cpp files changed since BASE or new,
#                                 and those that include a changed or new header: a quick check
#                                 before a commit (the test command runs the whole tree)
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
SOURCES=('*.cpp' '*.cc' '*.h' '*.hpp' '*.inl')
in_git() { git rev-parse --is-inside-work-tree >/dev/null 2>&1; }
base_ref() { echo "${1:-$(git rev-parse --verify -q origin/main || git rev-parse --verify -q main || echo HEAD)}"; }
# C++ files that git does not track yet and does not ignore: a new file is checked before it is added.
untracked() { in_git && git ls-files --others --exclude-standard -- "${SOURCES[@]}"; }

if [ "${LINT_FORMAT:-1}" != "1" ]; then
  :
elif ! command -v clang-format >/dev/null; then
  echo "lint: clang-format not found (bash scripts/deps.sh installs it): format check skipped" >&2
elif [ "${LINT_ALL:-0}" = "1" ]; then
  # Every C++ source of the project; a table whose layout matters says so with clang-format off/on.
  if in_git; then
    # Tracked files still on disk, and new ones.
    mapfile -t files < <(git ls-files --cached --others --exclude-standard -- "${SOURCES[@]}" |
                           while read -r f; do [ -f "$f" ] && printf '%s\n' "$f"; done)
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
  base=$(base_ref "${1:-}")
  out=$(git clang-format --diff --extensions cpp,h "$(git merge-base "$base" HEAD)" -- || true)
  if [ -n "$out" ] && ! grep -qE "^(no modified files to format|clang-format did not modify any files)$" <<<"$out"; then
    printf '%s\n' "$out"
    echo "lint: changed lines not formatted as .clang-format says (git clang-format $base fixes them)" >&2
    status=1
  fi
  # git clang-format sees only files git knows: a new file is checked whole.
  mapfile -t new < <(untracked)
  if [ ${#new[@]} -gt 0 ] && ! clang-format --dry-run --Werror "${new[@]}"; then
    echo "lint: new files not formatted as .clang-format says (clang-format -i FILE fixes them)" >&2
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
  targets=("^$PWD/($dirs)/")
  if [ "${LINT_CHANGED:-0}" = "1" ]; then
    in_git || { echo "lint: LINT_CHANGED=1 needs a git checkout" >&2; exit 2; }
    # The changed and new files; a changed header brings in the .cpp files that include it
    # (includes are written from the root: #include "engine/scene/Component.h").
    mb=$(git merge-base "$(base_ref "${1:-}")" HEAD)
    mapfile -t changed < <({ git diff --name-only --diff-filter=d "$mb" -- "${SOURCES[@]}"; untracked; } |
                             grep -E "^($dirs)/" | sort -u)
    patterns=()
    for f in "${changed[@]}"; do [[ $f == *.cpp || $f == *.cc ]] || patterns+=(-e "#include \"$f\""); done
    mapfile -t cpps < <({ printf '%s\n' "${changed[@]}" | grep -E '\.(cpp|cc)$'
                          [ ${#patterns[@]} -eq 0 ] || git grep --untracked -l -F "${patterns[@]}" -- '*.cpp' '*.cc'
                        } | grep -E "^($dirs)/" | sort -u)
    known=$(grep -oE '"file": *"[^"]*"' "$BUILD/compile_commands.json" | sed -E 's/^"file": *"(.*)"$/\1/')
    targets=()
    for f in "${cpps[@]}"; do
      if grep -qxF "$PWD/$f" <<<"$known"; then
        targets+=("^$PWD/${f//./\\.}\$")
      else
        echo "lint: $f is not in $BUILD/compile_commands.json (configure the build again): not checked" >&2
      fi
    done
    echo "lint: clang-tidy over ${#targets[@]} files changed since $(git rev-parse --short "$mb") or including a changed header"
  fi
  start=$SECONDS
  if [ ${#targets[@]} -eq 0 ]; then
    : >"$BUILD/clang-tidy.log"
  elif ! run-clang-tidy -quiet -p "$BUILD" -j "$JOBS" -header-filter="^$PWD/($dirs)/" "${targets[@]}" \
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
