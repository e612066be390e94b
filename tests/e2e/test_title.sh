#!/usr/bin/env bash
# Title screen: hovering STORY highlights it; with the pointer resting there Down moves the one
# highlight to WIPE SAVE FILE, whose Enter only asks and Escape keeps the save; clicking STORY
# enters the operating system. A second launch wipes the save with a click and exits 0, a third
# with Down, Enter and Enter again.
source "$(dirname "$0")/lib.sh"
e2e_init title

launch
mouse 700 50
idle=$(shot 01-title)
[ "$(maxchannel "$idle" 300 245 200 60)" -le 140 ] || fail "STORY is not grey before hovering"
mouse 400 270
hover=$(shot 02-story-hovered)
[ "$(maxchannel "$hover" 300 245 200 60)" -ge 250 ] || fail "STORY does not turn white on hover"

# lit STORY WIPE QUESTION SHOT: which texts are drawn white (1) or not (0); the question sits
# under WIPE SAVE FILE.
lit() {
  local story wipe question
  story=$(($(maxchannel "$4" 300 245 200 60) >= 250))
  wipe=$(($(maxchannel "$4" 100 405 600 60) >= 250))
  question=$(($(maxchannel "$4" 0 476 800 30) >= 250))
  [ "$story$wipe$question" = "$1$2$3" ]
}
[ -f "$GAME/save.xml" ] || savefile >"$GAME/save.xml"
key Down
moved=$(wait_screen 03-down-over-story 30 lit 0 1 0)
[ "$(maxchannel "$moved" 300 245 200 60)" -le 140 ] || fail "STORY is still lit beside WIPE"
key Return
wait_screen 04-wipe-asks 30 lit 0 1 1 >/dev/null
[ -f "$GAME/save.xml" ] || fail "Enter on WIPE SAVE FILE wiped without asking"
key Escape
wait_screen 05-wipe-kept 30 lit 0 1 0 >/dev/null
[ -f "$GAME/save.xml" ] || fail "Escape did not keep the save"

mouse 400 270 click
os=$(shot 06-operating-system)
[ "$(pixel "$os" 790 590)" = "0,0,0" ] || fail "operating-system background is not black"
stop_game

# Second launch: wipe.
echo "qaze" >"$GAME/apps/homedir/proxies.host"
[ -f "$GAME/save.xml" ] || echo '<SaveData/>' >"$GAME/save.xml"
launch
mouse 400 430 click
wait_exit 10
status=$STATUS
[ "$status" = 0 ] || fail "wipe exited with $status"
[ ! -e "$GAME/save.xml" ] || fail "save.xml survived the wipe"
expected=$'--this is an proxies file some websites require an proxy to access\nput proxies here--'
[ "$(cat "$GAME/apps/homedir/proxies.host")" = "$expected" ] || fail "proxies file not rewritten"
[ "$(wc -l <"$GAME/apps/homedir/proxies.host")" = 2 ] || fail "proxies file has not exactly two lines"

# Third launch: the keyboard alone, and Enter twice.
echo "qaze" >"$GAME/apps/homedir/proxies.host"
savefile progress=2 >"$GAME/save.xml"
launch
mouse 400 270
key Down
key Return
wait_screen 07-keys-ask 30 lit 0 1 1 >/dev/null
[ -f "$GAME/save.xml" ] || fail "the first Enter wiped the save"
key Return
wait_exit 10
[ "$STATUS" = 0 ] || fail "the wipe by Enter exited with $STATUS"
[ ! -e "$GAME/save.xml" ] || fail "save.xml survived the second Enter"
[ "$(cat "$GAME/apps/homedir/proxies.host")" = "$expected" ] || fail "proxies file not rewritten"

# The smallest window shows the whole title drawn smaller: six lines of words with dark rows
# between them (KELVORA, DEMO, STORY, the two multiplayer lines, WIPE SAVE FILE), and dark
# columns at both sides, so no word is cut.
# bands SHOT: how many runs of rows hold any lit pixel.
bands() {
  convert "$1" -colorspace gray -threshold 20% -filter box -resize "1x$(identify -format %h "$1")!" \
    -depth 8 txt:- | awk 'NR > 1 { lit = ($0 !~ /gray\(0\)/); if (lit && !was) n++; was = lit }
    END { print n + 0 }'
}
six_bands() { [ "$(bands "$1")" = 6 ]; }
savefile width=400 height=300 >"$GAME/save.xml"
launch
small=$(wait_screen 08-smallest-window 30 six_bands)
[ "$(maxchannel "$small" 0 0 2 300)" -lt 50 ] || fail "a word is cut at the left side"
[ "$(maxchannel "$small" 398 0 2 300)" -lt 50 ] || fail "a word is cut at the right side"
stop_game
echo "PASS title"
