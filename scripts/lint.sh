#!/usr/bin/env bash
# Style and static checks of the game's sources: clang-format's layout and the clang-tidy checks
# the repository enables. Usage: scripts/lint.sh BUILD_DIR (needs its compile_commands.json).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-$root/build}
cd "$root"
mapfile -t sources < <(git ls-files 'src/*.cpp' 'src/*.h' 'tests/*.cpp' 'tests/*.h' 'tools/*.cpp' 'bench/*.cpp')
status=0
if command -v clang-format >/dev/null; then
  clang-format --dry-run -Werror "${sources[@]}" || status=1
else
  echo "lint: clang-format not installed, layout not checked"
fi
if command -v clang-tidy >/dev/null; then
  mapfile -t game < <(git ls-files 'src/*.cpp')
  out=$(clang-tidy -p "$build" --quiet "${game[@]}" 2>/dev/null || true)
  if grep -q "warning:" <<<"$out"; then
    grep -A3 "warning:" <<<"$out"
    status=1
  fi
else
  echo "lint: clang-tidy not installed, static checks skipped"
fi
exit $status
