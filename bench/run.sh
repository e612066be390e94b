#!/usr/bin/env bash
# Runs the benchmarks in a hidden window on a private Xvfb display. Usage: bench/run.sh [build]
set -euo pipefail
BUILD=${1:-build}
BIN="$BUILD/bench/kelvora_bench_renderer"
[ -x "$BIN" ] || { echo "build $BIN first" >&2; exit 1; }
for n in $(seq $((400 + RANDOM % 100)) 600); do
  [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] && continue
  Xvfb ":$n" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
  XVFB=$!
  trap 'kill $XVFB 2>/dev/null || true' EXIT
  sleep 1
  DISPLAY=":$n" "$BIN" "${@:2}"
  exit 0
done
echo "no free display" >&2
exit 1
