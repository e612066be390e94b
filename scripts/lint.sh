#!/usr/bin/env bash
# Style and static checks of the game's sources: clang-format's layout and the clang-tidy checks
# the repository enables. Usage: scripts/lint.sh BUILD_DIR (needs its compile_commands.json).
# Exits 0 when clean, and 1 on any finding, on a file clang-tidy cannot compile, or when a tool
# is missing: scripts/setup.sh installs both, so a missing one is a set-up step that did not run.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-$root/build}
cd "$root"

for tool in clang-format clang-tidy; do
  if ! command -v "$tool" >/dev/null; then
    echo "lint: $tool is not installed (scripts/setup.sh installs it)" >&2
    exit 1
  fi
done
if [ ! -f "$build/compile_commands.json" ]; then
  echo "lint: no compile_commands.json in $build" >&2
  exit 1
fi

mapfile -t sources < <(git ls-files 'src/*.cpp' 'src/*.h' 'tests/*.cpp' 'tests/*.h' 'tools/*.cpp' \
  'tools/*.h' 'bench/*.cpp' 'bench/*.h' 'fuzz/*.cpp' 'fuzz/*.h')
status=0
clang-format --dry-run -Werror "${sources[@]}" || status=1

# Only the units the game's own build compiles (the other platforms' units are not in the
# compilation database).
mapfile -t game < <(git ls-files 'src/*.cpp' | while read -r f; do
  grep -q "\"file\": \"$root/$f\"" "$build/compile_commands.json" && echo "$f"; done)
# One clang-tidy per file, as many at once as there are cores; each file's findings are kept
# whole in a report of its own, and any finding or failure of any file fails the lint.
reports=$(mktemp -d)
trap 'rm -rf "$reports"' EXIT
tidyone() {
  local report out code=0
  report="$reports/$(tr / _ <<<"$1")"
  out=$(clang-tidy -p "$build" --quiet "$1" 2>&1) || code=$?
  if [ "$code" -ne 0 ] || grep -qE "(warning|error):" <<<"$out"; then
    printf '%s\nlint: clang-tidy found problems in %s (exit %s)\n' "$out" "$1" "$code" >"$report"
    return 1
  fi
}
export -f tidyone
export build reports
if ! printf '%s\0' "${game[@]}" | xargs -0 -n 1 -P "$(nproc)" bash -c 'tidyone "$1"' tidyone; then
  cat "$reports"/* 2>/dev/null || echo "lint: clang-tidy failed"
  status=1
fi
exit $status
