#!/usr/bin/env bash
# The console renderer's pixels with the real raylib and the shipped font, in a window on a
# private Xvfb display (tests/pixels).
source "$(dirname "$0")/lib.sh"
WORK=$(mktemp -d /tmp/kelvora-pixels-XXXXXX)
trap e2e_cleanup EXIT
BIN="$BUILD/tests/kelvora_pixels"
[ -x "$BIN" ] || fail "$BIN is missing: build first"
start_xvfb
"$BIN" || fail "pixel tests failed"
echo "PASS pixels"
