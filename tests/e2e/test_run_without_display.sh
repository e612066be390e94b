#!/usr/bin/env bash
# ./run without a display says so in one line and exits non-zero, at once, before any set-up.
set -euo pipefail
SOURCE=${KELVORA_SOURCE:?}
err=$(mktemp)
trap 'rm -f "$err"' EXIT
status=0
env -u DISPLAY timeout 20 "$SOURCE/run" 2>"$err" >/dev/null || status=$?
[ "$status" -ne 0 ] && [ "$status" -ne 124 ] || { echo "FAIL: ./run exited with $status"; exit 1; }
[ "$(wc -l <"$err")" -eq 1 ] || { echo "FAIL: expected one line, got:"; cat "$err"; exit 1; }
grep -q "no display" "$err" || { echo "FAIL: the line does not say there is no display"; exit 1; }
status=0
DISPLAY=:4095 timeout 120 "$SOURCE/run" 2>"$err" >/dev/null || status=$?
[ "$status" -ne 0 ] && [ "$status" -ne 124 ] || { echo "FAIL: ./run on an unreachable display exited with $status"; exit 1; }
grep -q "no display" "$err" || { echo "FAIL: unreachable display not reported:"; cat "$err"; exit 1; }
echo "PASS run without display"
