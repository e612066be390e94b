#!/usr/bin/env bash
# Prints the game's performance figures: builds nothing, runs the benchmark of a build folder in
# a real window on a private Xvfb display, which it starts and stops itself.
# Usage: bench/run.sh [build-folder [section...]]  (sections: pixels frames screens reflow speech cat
# apps idle startup chinese)
set -euo pipefail
BUILD=${1:-build}
BIN="$BUILD/bench/kelvora_bench"
[ -x "$BIN" ] || { echo "bench: $BIN is missing: build first (scripts/build.sh)" >&2; exit 1; }
command -v Xvfb >/dev/null || { echo "bench: Xvfb is missing (package xvfb)" >&2; exit 1; }

XVFBPID=""
trap '[ -n "$XVFBPID" ] && kill "$XVFBPID" 2>/dev/null || true' EXIT

# A display number nobody uses, claimed by starting Xvfb on it; ready once its socket is there.
for n in $(seq $((400 + RANDOM % 100)) 600); do
  [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] && continue
  # A 1920x1080 screen: fullscreen takes its size.
  Xvfb ":$n" -screen 0 1920x1080x24 -nolisten tcp -noreset >/dev/null 2>&1 &
  XVFBPID=$!
  for _ in $(seq 50); do
    [ -e "/tmp/.X11-unix/X$n" ] && break
    kill -0 "$XVFBPID" 2>/dev/null || break
    sleep 0.1
  done
  if [ -e "/tmp/.X11-unix/X$n" ]; then
    DISPLAY=":$n" "$BIN" "${@:2}"
    exit $?
  fi
  kill "$XVFBPID" 2>/dev/null || true
  XVFBPID=""
done
echo "bench: no free display for Xvfb" >&2
exit 1
