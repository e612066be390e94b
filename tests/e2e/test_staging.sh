#!/usr/bin/env bash
# Restaging refreshes the binary, assets and installed apps but keeps the player's home directory
# and save; only a newly shipped boot.ini replaces the staged one.
set -euo pipefail
BUILD=${KELVORA_BUILD:?}
SOURCE=${KELVORA_SOURCE:?}
work=$(mktemp -d /tmp/kelvora-stage-XXXXXX)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
# The font the build staged, whichever file it was made from.
font="$BUILD/game/assets/Arial.ttf"
[ -f "$font" ] || fail "the build staged no font at $font"

stage() {
  cmake -DGAME_DIR="$work/game" -DBINARY="$BUILD/game/kelvora" -DASSET_DIR="$BUILD/assets" \
    -DDATA_DIR="$SOURCE/data/apps" -DFONT="$font" \
    -DBOOT_DIGEST="$1" -P "$SOURCE/cmake/Stage.cmake" >/dev/null
}

stage first
[ -x "$work/game/kelvora" ] || fail "binary not staged"
cmp -s "$font" "$work/game/assets/Arial.ttf" || fail "font not staged"
cmp -s "$SOURCE/data/apps/homedir/notes.txt" "$work/game/apps/homedir/notes.txt" || fail "home not staged"

echo "player's notes" >"$work/game/apps/homedir/notes.txt"
echo "player's boot" >"$work/game/apps/homedir/boot.ini"
echo "<SaveData/>" >"$work/game/save.xml"
rm "$work/game/apps/sysinfo.shell"
stage first
[ "$(cat "$work/game/apps/homedir/notes.txt")" = "player's notes" ] || fail "home overwritten"
[ "$(cat "$work/game/apps/homedir/boot.ini")" = "player's boot" ] || fail "boot.ini replaced without a new one shipped"
[ "$(cat "$work/game/save.xml")" = "<SaveData/>" ] || fail "save overwritten"
[ -f "$work/game/apps/sysinfo.shell" ] || fail "installed apps not refreshed"

stage second
cmp -s "$SOURCE/data/apps/homedir/boot.ini" "$work/game/apps/homedir/boot.ini" || fail "new boot.ini not staged"
[ "$(cat "$work/game/apps/homedir/notes.txt")" = "player's notes" ] || fail "home overwritten with boot.ini"
echo "PASS staging"
