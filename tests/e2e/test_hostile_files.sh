#!/usr/bin/env bash
# Files a hostile or careless player leaves in the game folder: named pipes in place of
# save.xml, the autorun script and the system file, a save whose window height is 0, and
# anything at all in place of kelvora.lock. The game never waits on a pipe, the bad size neither
# bricks the title nor wipes the save, and nothing at kelvora.lock lets a second game in.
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
stop_game

# 4. Whatever stands at kelvora.lock, a second game beside the first says the folder is taken
# and writes nothing, in the folder or outside it; the first one plays and saves on.
OUTSIDE="$WORK/outside"
mkdir -p "$OUTSIDE"
LOCK="$GAME/kelvora.lock"
# Files made unwritable here are made immutable as well where that works (it stops root too);
# they are let go again at the end, however the test ends.
IMMUTABLE=()
trap 'for f in "${IMMUTABLE[@]}"; do chattr -i "$f" 2>/dev/null || true; done; e2e_cleanup' EXIT
# unwritable FILE: makes FILE one this process cannot open for writing; false where nothing here
# can stop it (root without chattr).
unwritable() {
  chmod 444 "$1"
  if chattr +i "$1" 2>/dev/null; then IMMUTABLE+=("$1"); fi
  ! (exec 3>>"$1") 2>/dev/null
}
echo "not the game's" >"$OUTSIDE/theirs"
theirs_locked=yes
unwritable "$OUTSIDE/theirs" || theirs_locked=no

rm -rf "$LOCK"
savefile progress=2 >"$GAME/save.xml"
saved=$(sha256sum <"$GAME/save.xml")
launch
FIRST=$GAMEPID
FIRSTWID=$WID
mouse 700 50
# rootshot NAME: the screen where the windows stand (the second one over the first).
rootshot() {
  local out="$SHOTS/$1.png"
  import -window root "$out"
  echo "$out"
}
# second_says_taken NAME: a second game on the folder shows its busy line, white where STORY
# would stand in grey, and ends with status 0 when its window is closed.
second_says_taken() {
  local X Y WIDTH HEIGHT WINDOW SCREEN shot status
  : >"$WORK/second.log"
  (cd "$GAME" && exec env HOME="$WORK/home" ./kelvora >>"$WORK/second.log" 2>&1) &
  GAMEPID=$!
  WID=""
  for _ in $(seq 600); do
    WID=$(xdotool search --all --pid "$GAMEPID" --name '^Kelvora$' 2>/dev/null | head -n1 || true)
    [ -n "$WID" ] && break
    kill -0 "$GAMEPID" 2>/dev/null || fail "$1: the second game ended before its window opened"
    sleep 0.1
  done
  [ -n "$WID" ] || fail "$1: no window for the second game"
  xdotool windowraise "$WID"
  xdotool windowfocus --sync "$WID" 2>/dev/null || true
  wait_for 120 drawing
  mouse 700 50
  eval "$(xdotool getwindowgeometry --shell "$WID")"
  shot=$(rootshot "04-second-game-$1")
  [ "$(maxchannel "$shot" $((X + 200)) $((Y + 240)) 400 30)" -ge 250 ] ||
    fail "$1: the second game does not say the folder is taken"
  close_window
  wait_exit 60
  status=$STATUS
  [ "$status" = 0 ] || fail "$1: the second game ended with $status"
}

for case in none folder readonly link-unwritable link-outside; do
  chattr -i "$LOCK" 2>/dev/null || true
  rm -rf "$LOCK"
  case $case in
    folder) mkdir "$LOCK" ;;
    readonly)
      : >"$LOCK"
      if ! unwritable "$LOCK"; then
        echo "note: no way to make a file unwritable for this user here; it is only read-only"
      fi
      ;;
    link-unwritable)
      [ "$theirs_locked" = yes ] ||
        echo "note: no way to make a file unwritable for this user here; the link leads to a read-only one"
      ln -s "$OUTSIDE/theirs" "$LOCK"
      ;;
    link-outside) ln -s "$OUTSIDE/lock" "$LOCK" ;;
  esac
  before=$(stat -c %F "$LOCK" 2>/dev/null || echo none)
  second_says_taken "$case"
  [ "$(sha256sum <"$GAME/save.xml")" = "$saved" ] || fail "$case: the second game wrote save.xml"
  [ "$(stat -c %F "$LOCK" 2>/dev/null || echo none)" = "$before" ] ||
    fail "$case: kelvora.lock was changed"
  [ "$(ls -A "$OUTSIDE")" = theirs ] || fail "$case: a file was made outside the folder"
  [ "$(cat "$OUTSIDE/theirs")" = "not the game's" ] || fail "$case: the file outside was written"
done
# Immutable files cannot be removed: the last one is let go before the first game goes on.
for f in "${IMMUTABLE[@]}"; do chattr -i "$f" 2>/dev/null || true; done

GAMEPID=$FIRST
WID=$FIRSTWID
xdotool windowraise "$WID"
xdotool windowfocus --sync "$WID" 2>/dev/null || true
start_story
command "color 2"
resaved() { [ "$(sha256sum <"$GAME/save.xml")" != "$saved" ]; }
wait_for 30 resaved
stop_game
echo "PASS hostile_files"
