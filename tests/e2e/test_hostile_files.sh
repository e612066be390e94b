#!/usr/bin/env bash
# Files a hostile or careless player leaves in the game folder: named pipes in place of
# save.xml, the autorun script and the system file, and a save whose window height is 0. The
# game never waits on a pipe, and the bad size neither bricks the title nor wipes the save.
source "$(dirname "$0")/lib.sh"
e2e_init hostile_files

HOMEDIR="$GAME/apps/homedir"

# inkrows: console rows holding text in a fresh screenshot (the cursor's underline left out).
inkrows() {
  local f
  f=$(shot "rows-$RANDOM")
  convert "$f" -colorspace Gray -threshold 50% -scale "1x$(convert "$f" -format %h info:)!" \
    -depth 8 txt:- | awk -F'[,:() ]+' '
      NR > 1 && $2 % 24 < 21 && $4 > 0 { seen[int($2 / 24)] = 1 }
      END { n = 0; for (r in seen) n++; print n }'
}
rows_are() { [ "$(inkrows)" = "$1" ]; }
rows_at_least() { [ "$(inkrows)" -ge "$1" ]; }
# The cursor shows for half of every second: a screenshot that differs from the first shows
# frames coming. The later ones are taken at uneven numbers of frames, so that no frame rate (a
# busy machine draws fewer than 60 a second) keeps every one in the first one's half-second.
cursor_blinks() {
  local a b n
  a=$(shot blink-a)
  for n in 10 17 23 29; do
    frames "$n"
    b=$(shot blink-b)
    [ "$(compare -metric AE "$a" "$b" null: 2>&1 || true)" != 0 ] && return 0
  done
  return 1
}

# 1. Pipes in place of save.xml and of AUTORUN.shell: the game starts, boots and exits 0.
rm -f "$GAME/save.xml" "$HOMEDIR/AUTORUN.shell"
mkfifo "$GAME/save.xml" "$HOMEDIR/AUTORUN.shell"
launch
start_story
until_true 20 rows_at_least 8 || fail "the banner never showed with a pipe as the autorun script"
command "exit"
wait_exit 20
status=$STATUS
[ "$status" = 0 ] || fail "exit with pipes in the folder ended with $status"
[ -f "$GAME/save.xml" ] && [ ! -p "$GAME/save.xml" ] || fail "save.xml is not a saved file now"
grep -q '<windowsize X="800" Y="600"/>' "$GAME/save.xml" || fail "the save holds no settings"

# 2. A pipe in place of boot.ini: the failure line shows at once, and frames keep coming.
rm -f "$HOMEDIR/boot.ini"
mkfifo "$HOMEDIR/boot.ini"
launch
start_story
until_true 20 rows_are 1 || fail "the boot failure line did not show"
until_true 10 cursor_blinks || fail "no new frames after the failed boot"
kill "$GAMEPID"
wait "$GAMEPID" 2>/dev/null || true
GAMEPID=""
rm -f "$HOMEDIR/boot.ini"
cp "$SOURCE/data/apps/homedir/boot.ini" "$HOMEDIR/boot.ini"

# 3. A save with a window height of 0: STORY enters the system; the save and the codes survive.
save='<SaveData>
    <bgcolor r="0" g="0" b="0" a="255"/>
    <color r="255" g="255" b="255" a="255"/>
    <debug value="false"/>
    <fullscreen value="false"/>
    <windowsize X="800" Y="0"/>
    <progress p="2"/>
</SaveData>'
printf '%s\n' "$save" >"$GAME/save.xml"
printf 'qaze\nrelay40617kbnvqze\n' >"$HOMEDIR/proxies.host"
launch
geometry=$(xdotool getwindowgeometry "$WID" | awk '/Geometry/ { print $2 }')
[ "$geometry" = 800x600 ] || fail "the window opened at $geometry, not the default 800x600"
start_story
until_true 20 rows_at_least 8 || fail "clicking STORY did not enter the system"
kill -0 "$GAMEPID" 2>/dev/null || fail "the game ended: the click reached the wipe"
[ "$(cat "$GAME/save.xml")" = "$save" ] || fail "save.xml changed before any save"
[ "$(cat "$HOMEDIR/proxies.host")" = $'qaze\nrelay40617kbnvqze' ] || fail "the codes were wiped"
grep -q '^err$' "$WORK/err.log" || fail "no err line for the bad window size"
echo "PASS hostile_files"
