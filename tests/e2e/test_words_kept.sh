#!/usr/bin/env bash
# What the player typed outlives the game: text open in the editor is saved when the window is
# closed or the game is told to end by SIGTERM, SIGHUP or SIGINT (one, or two at once as a session
# manager sends them), and the game then ends with status 0. When the display fails under the
# game (its window destroyed by another program, or its connection killed) the text is saved
# too, and the game ends with a non-zero status. A second game started on the same folder says
# so and never saves.
source "$(dirname "$0")/lib.sh"
e2e_init words_kept

HOMEDIR="$GAME/apps/homedir"

# type_draft NAME: boots, opens NAME in the editor and types two lines, the second left open.
type_draft() {
  launch
  start_story
  command "ee $1"
  typetext "first line"
  key Return
  typetext "second"
}

check_draft() {
  [ -f "$HOMEDIR/$1" ] || fail "$2: no $1 after the game ended"
  [ "$(cat "$HOMEDIR/$1"; echo x)" = $'first line\nsecondx' ] ||
    fail "$2: $1 holds: $(od -c "$HOMEDIR/$1" | head -3)"
}

type_draft draft-close.txt
close_window
wait_exit 60
status=$STATUS
[ "$status" = 0 ] || fail "closing the window ended the game with $status"
check_draft draft-close.txt "window close"
# raylib's INFO chatter is gone; its warnings would still show.
! grep -q 'INFO:' "$WORK/out.log" "$WORK/err.log" || fail "raylib still logs INFO lines"

for sig in TERM HUP INT; do
  rm -f "$GAME/save.xml"
  type_draft "draft-$sig.txt"
  kill -s "$sig" "$GAMEPID"
  wait_exit 60
  status=$STATUS
  [ "$status" = 0 ] || fail "SIG$sig ended the game with $status"
  check_draft "draft-$sig.txt" "SIG$sig"
  [ -f "$GAME/save.xml" ] || fail "SIG$sig: the settings were not saved"
done

# Signals back to back, one kill each: the ones after the first, sent before the game could save,
# must not end it first.
for sigs in "TERM HUP" "TERM TERM" "TERM CONT HUP"; do
  name=draft-${sigs// /-}.txt
  rm -f "$GAME/save.xml"
  type_draft "$name"
  for sig in $sigs; do kill -s "$sig" "$GAMEPID"; done
  wait_exit 60
  status=$STATUS
  [ "$status" = 0 ] || fail "SIG${sigs// / then SIG} ended the game with $status"
  check_draft "$name" "$sigs"
  [ -f "$GAME/save.xml" ] || fail "$sigs: the settings were not saved"
done

# The display fails under the game: another program destroys its window (the next frame's
# drawing is refused), or kills its connection to the X server.
for how in windowclose xkill; do
  name=draft-$how.txt
  rm -f "$GAME/save.xml"
  type_draft "$name"
  case $how in
    windowclose) xdotool windowclose "$WID" ;;
    xkill) xkill -id "$WID" >/dev/null ;;
  esac
  wait_exit 60
  status=$STATUS
  [ "$status" != running ] || fail "$how: the game did not end"
  [ "$status" != 0 ] || fail "$how: the game ended as if all was well"
  check_draft "$name" "$how"
  [ -f "$GAME/save.xml" ] || fail "$how: the settings were not saved"
done

# Two games, one folder: the second one shows one line on its title, boots nothing and saves
# nothing, while the first plays on and saves as always.
launch
FIRST=$GAMEPID
FIRSTWID=$WID
start_story
command "color 2"
saved=$(sha256sum <"$GAME/save.xml")
: >"$WORK/second.log"
(cd "$GAME" && exec env HOME="$WORK/home" ./kelvora >>"$WORK/second.log" 2>&1) &
GAMEPID=$!
SECOND=$GAMEPID
WID=""
for _ in $(seq 600); do
  WID=$(xdotool search --all --pid "$SECOND" --name '^Kelvora$' 2>/dev/null | head -n1 || true)
  [ -n "$WID" ] && break
  kill -0 "$SECOND" 2>/dev/null || fail "the second game ended before its window opened"
  sleep 0.1
done
[ -n "$WID" ] || fail "no window for the second game"
# Both windows open at the same place: the second one goes on top to be seen.
xdotool windowraise "$WID"
xdotool windowfocus --sync "$WID" 2>/dev/null || true
wait_for 120 drawing
mouse 700 50
# The two windows overlap, and a window's own picture is not what it shows then: the screen is
# looked at where the second window stands.
rootshot() {
  local out="$SHOTS/$1.png"
  import -window root "$out"
  echo "$out"
}
eval "$(xdotool getwindowgeometry --shell "$WID")"
busy=$(rootshot 01-second-game)
# The line stands where STORY would, in white; STORY itself is grey until hovered.
[ "$(maxchannel "$busy" $((X + 200)) $((Y + 240)) 400 30)" -ge 250 ] ||
  fail "the second game does not say why"
mouse 400 270 click
mouse 400 430 click
frames 10
kill -0 "$SECOND" 2>/dev/null || fail "a click on the busy title ended the second game"
still=$(rootshot 02-second-game-clicked)
[ "$(maxchannel "$still" $((X + 200)) $((Y + 240)) 400 30)" -ge 250 ] ||
  fail "the second game left its title"
close_window
wait_exit 60
status=$STATUS
[ "$status" = 0 ] || fail "the second game ended with $status"
[ "$(sha256sum <"$GAME/save.xml")" = "$saved" ] || fail "the second game wrote save.xml"
[ -f "$HOMEDIR/proxies.host" ] || fail "the second game's wipe click removed proxies.host"

GAMEPID=$FIRST
WID=$FIRSTWID
xdotool windowraise "$WID"
xdotool windowfocus --sync "$WID" 2>/dev/null || true
command "color 3"
command "exit"
wait_exit 60
status=$STATUS
[ "$status" = 0 ] || fail "the first game ended with $status"
grep -q 'r="0" g="121" b="241"' "$GAME/save.xml" || fail "the first game could not save after the second"

# The lock dies with its game: after a kill the next start plays normally.
launch
kill -KILL "$GAMEPID"
wait "$GAMEPID" 2>/dev/null || true
launch
mouse 700 50
free=$(shot 03-after-a-kill)
[ "$(maxchannel "$free" 300 245 200 60)" -le 140 ] || fail "a killed game's lock kept the folder"
stop_game
echo "PASS words_kept"
