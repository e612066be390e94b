#!/usr/bin/env bash
# Every screen and every eye: the title played from the keyboard (Down then Enter asks, Enter
# again wipes; Enter on STORY boots), a resizable window whose new size is saved, Ctrl+= saved as the text size
# without typing '=', and a saved size larger than the monitor fitted to it.
source "$(dirname "$0")/lib.sh"
e2e_init screens

# saved PATTERN: save.xml holds PATTERN (a fixed string).
saved() { grep -qF -- "$1" "$GAME/save.xml" 2>/dev/null; }
# booted SHOT: the boot's first row is written at the top left, where the title has nothing.
booted() { [ "$(maxchannel "$1" 0 0 200 24)" -ge 250 ]; }
# geometry: WIDTHxHEIGHT of the game's window as the X server has it.
geometry() { xwininfo -id "$WID" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w "x" h}'; }

# asking SHOT: the wipe's question is drawn under WIPE SAVE FILE.
asking() { [ "$(maxchannel "$1" 0 476 800 30)" -ge 250 ]; }

# Down highlights WIPE SAVE FILE like the mouse's hover; Enter asks first, Enter again wipes.
echo "qaze" >"$GAME/apps/homedir/proxies.host"
launch
mouse 700 50
key Down
down=$(shot 01-wipe-highlighted)
[ "$(maxchannel "$down" 100 405 600 60)" -ge 250 ] || fail "Down did not highlight WIPE SAVE FILE"
[ "$(maxchannel "$down" 300 245 200 60)" -le 140 ] || fail "STORY is highlighted after Down"
[ -f "$GAME/save.xml" ] || fail "the first start wrote no save"
key Return
wait_screen 01-wipe-asks 30 asking >/dev/null
[ -f "$GAME/save.xml" ] || fail "the first Enter on WIPE SAVE FILE wiped without asking"
key Return
wait_exit 10
[ "$STATUS" = 0 ] || fail "Down then Enter twice exited with $STATUS, not the wipe's 0"
[ ! -e "$GAME/save.xml" ] || fail "save.xml survived the wipe chosen from the keyboard"
[ "$(head -n1 "$GAME/apps/homedir/proxies.host")" != qaze ] || fail "proxies file not rewritten"

# Enter on STORY boots; the window is resizable down to 400 x 300.
launch
hints=$(xprop -id "$WID" WM_NORMAL_HINTS)
grep -q "minimum size: 400 by 300" <<<"$hints" || fail "no minimum window size: $hints"
! grep -q "maximum size" <<<"$hints" || fail "the window cannot be resized: $hints"
mouse 700 50
key Return
wait_screen 02-booted 30 booted >/dev/null

# A resized window is saved at its new size the moment it changes.
xdotool windowsize "$WID" 1000 700
wait_for 30 saved '<windowsize X="1000" Y="700"/>'

# Ctrl+= makes the text larger, is saved, and types nothing: exit still reads as exit.
key ctrl+equal
wait_for 30 saved '<textscale value="125"/>'
command exit
wait_exit 30
[ "$STATUS" = 0 ] || fail "exit after Ctrl+= ended with $STATUS (did '=' reach the prompt?)"
cmp -s "$GAME/save.xml" <(savefile width=1000 height=700 scale=125) ||
  fail "save after exit is not as expected: $(cat "$GAME/save.xml")"

# The next start opens at the saved size; one larger than the 1024 x 768 screen is fitted to it.
launch
[ "$(geometry)" = 1000x700 ] || fail "the saved 1000 x 700 opened as $(geometry)"
stop_game
savefile width=1600 height=1000 >"$GAME/save.xml"
launch
[ "$(geometry)" = 1024x768 ] || fail "1600 x 1000 on a 1024 x 768 screen opened as $(geometry)"
stop_game
echo "PASS screens"
