#!/usr/bin/env bash
# The terminal in a real window: clist, colours, the debug overlay, exit with its save file, and
# a restart that reads the settings back, also from a hand-edited file. On the way: Ctrl chords
# type nothing, Ctrl+V pastes, a held Backspace repeats.
source "$(dirname "$0")/lib.sh"
e2e_init terminal

# rowsin FILE FROM TO COLOR: text rows FROM..TO-1 of a screenshot that hold COLOR.
rowsin() {
  local part="$SHOTS/part.png"
  convert "$1" -crop "800x$((($3 - $2) * 24))+0+$(($2 * 24))" +repage "$part"
  textrows "$part" "$4"
}

# Whether text row N of a screenshot shows letters, above its blinking cursor line.
has_letters() { [ "$(maxchannel "$2" 0 $(($1 * 24)) 800 20)" -gt 128 ]; }
no_letters() { ! has_letters "$@"; }

# A window 768 px high fits 21 rows before scrolling, so clist's twenty rows all stay in view.
savefile height=768 >"$GAME/save.xml"
launch
mouse 400 330 click # STORY at this height

command clear
cleared=$(shot 01-cleared)
[ "$(rowsin "$cleared" 1 20 255,255,255)" = 0 ] || fail "console not empty after clear"
# Ctrl+= and Ctrl+0 change the text size (kept at once) and type nothing at the prompt.
# chord KEY: Ctrl held over a press of KEY, as a player's fingers do it.
chord() {
  xdotool keydown ctrl
  frames
  key "$1"
  xdotool keyup ctrl
  frames
}
chord equal
wait_for 20 grep -q '<textscale value="125"/>' "$GAME/save.xml"
chord 0
wait_for 20 grep -q '<textscale value="100"/>' "$GAME/save.xml"
# A pasted line break runs the line, the rest waits on the next one: clear runs, then clist
# (with nothing left over from the chords) once Return is pressed.
clipboard $'clear\nclist'
chord v
key Return
listed=$(shot 02-clist)
[ "$(rowsin "$listed" 0 1 255,255,255)" = 1 ] || fail "no echo row for clist"
rows=$(rowsin "$listed" 1 20 255,255,255)
[ "$rows" = 19 ] || fail "clist showed $rows rows under its echo, not nineteen"

# A held Backspace erases the typed line by itself, after a pause, on the row under clist.
typetext "abcdefghijkl"
wait_screen 02-typed 20 has_letters 20 >/dev/null
xdotool keydown BackSpace
wait_screen 02-erased 20 no_letters 20 >/dev/null
xdotool keyup BackSpace
frames

command "color 1"
red=$(shot 03-red-text)
rows=$(rowsin "$red" 0 21 230,41,55)
[ "$rows" -ge 20 ] || fail "text is not red after color 1 ($rows red rows)"
[ "$(rowsin "$red" 0 21 255,255,255)" = 0 ] || fail "white text left after color 1"

command "bcolor 3"
blue=$(shot 04-blue-background)
[ "$(pixel "$blue" 790 760)" = "0,121,241" ] || fail "background is not blue after bcolor 3"

[ "$(rowsin "$blue" 0 4 0,228,48)" = 0 ] || fail "overlay shown before debug"
command debug
overlay=$(shot 05-debug-overlay)
rows=$(rowsin "$overlay" 0 4 0,228,48)
[ "$rows" = 4 ] || fail "debug overlay shows $rows green rows, not four"

command exit
wait_exit 10
status=$STATUS
[ "$status" = 0 ] || fail "exit ended with status $status"
cmp -s "$GAME/save.xml" <(savefile bg='r="0" g="121" b="241" a="255"' \
  text='r="230" g="41" b="55" a="255"' debug=true height=768) ||
  fail "save.xml after exit is not byte for byte as expected: $(cat "$GAME/save.xml")"

# Restart: the settings come back from the file.
launch
mouse 400 330 click
again=$(shot 06-restart)
[ "$(pixel "$again" 790 760)" = "0,121,241" ] || fail "background not blue after restart"
[ "$(rowsin "$again" 0 4 0,228,48)" = 4 ] || fail "debug overlay not back after restart"
stop_game

# A hand-edited channel of 300 keeps its low eight bits: 44.
savefile bg='r="0" g="300" b="0" a="255"' >"$GAME/save.xml"
launch
start_story
edited=$(shot 07-channel-300)
[ "$(pixel "$edited" 790 590)" = "0,44,0" ] || fail "background g=300 did not load as 44: $(pixel "$edited" 790 590)"
stop_game
echo "PASS terminal"
