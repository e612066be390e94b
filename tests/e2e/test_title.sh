#!/usr/bin/env bash
# Title screen: hovering STORY highlights it, clicking enters the operating system; a second
# launch wipes the save and exits 0.
source "$(dirname "$0")/lib.sh"
e2e_init title

launch
mouse 700 50
idle=$(shot 01-title)
[ "$(maxchannel "$idle" 300 245 200 60)" -le 140 ] || fail "STORY is not grey before hovering"
mouse 400 270
hover=$(shot 02-story-hovered)
[ "$(maxchannel "$hover" 300 245 200 60)" -ge 250 ] || fail "STORY does not turn white on hover"

mouse 400 270 click
os=$(shot 03-operating-system)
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
echo "PASS title"
