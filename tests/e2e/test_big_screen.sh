#!/usr/bin/env bash
# A 1920 x 1080 screen in fullscreen: the title fills it between bars and its scaled STORY is
# clicked; the terminal takes the whole screen, scrolls back to the first rows of clist's list
# with the marker on a row of its own, Ctrl+= makes the rows taller and long rows go on on the
# rows below, never past the right edge, at 100, 150, 200 and 300 %; the ending's pictures fill
# the screen's height. Then a 400 x 300 window shows a home file whole at 100 % and 300 %.
# A saved window far larger than the screen opens whole on it, showing the title.
export XVFB_SCREEN=1920x1080x24
source "$(dirname "$0")/lib.sh"
e2e_init big_screen

# The 800 x 600 picture at 1.8 x: 1440 x 1080 from x = 240, with bars on both sides.
real_x() { echo $((240 + $1 * 18 / 10)); }
real_y() { echo $(($1 * 18 / 10)); }
# bars SHOT: nothing is drawn left or right of the picture.
bars() {
  [ "$(maxchannel "$1" 0 0 236 1080)" -le 8 ] && [ "$(maxchannel "$1" 1684 0 236 1080)" -le 8 ]
}
# titled SHOT: KELVORA drawn large at the scaled title's place.
titled() {
  [ "$(maxchannel "$1" "$(real_x 300)" "$(real_y 80)" 200 60)" -ge 250 ] && bars "$1"
}
# booted SHOT: the boot's first row in the screen's top-left corner: the terminal has no bars.
booted() { [ "$(maxchannel "$1" 0 0 300 40)" -ge 250 ]; }
# textheight SHOT: pixel rows from the top of the console's text to the foot of its last row,
# the cursor's corner left out.
textheight() {
  convert "$1" -crop "1880x1080+40+0" +repage -threshold 50% -trim -format '%[fx:page.y+h]' info:
}
# textright SHOT: the pixel column just right of the text's rightmost ink.
textright() { convert "$1" -threshold 20% -trim -format '%[fx:page.x+w]' info:; }
# screenwidth SHOT
screenwidth() { convert "$1" -format '%w' info:; }
# inside SHOT: no ink in the screen's last column: no row runs off the right edge (the last
# glyph of a row that fits may end within a pixel of it).
inside() { [ "$(maxchannel "$1" $(($(screenwidth "$1") - 1)) 0 1 "$(convert "$1" -format %h info:)")" -le 8 ]; }
# catshown MINHEIGHT SHOT: cat's rows are on the screen, down past MINHEIGHT pixels.
catshown() { [ "$(textheight "$2")" -ge "$1" ]; }
# wrapped NAME PITCH FILE: cat FILE at a row pitch of PITCH real pixels; its rows are all on the
# screen, broken onto the rows below: the text reaches across the screen and stops before its
# right edge.
wrapped() {
  local s right width
  command clear
  command "cat $3"
  s=$(wait_screen "$1" 30 catshown $(($2 * 3 / 2)))
  right=$(textright "$s")
  width=$(screenwidth "$s")
  inside "$s" || fail "$1: text runs off the right edge"
  [ "$right" -ge $((width * 45 / 100)) ] || fail "$1: the text stops at x $right of $width"
  echo "$1: text from x 0 to $right of $width"
}
# blinks NAME SHOT: a second screenshot differs from SHOT: the cursor blinks on the screen.
blinks() { ! compare -metric AE "$1" "$2" null: 2>/dev/null; }

savefile fullscreen=true progress=4 >"$GAME/save.xml"
echo "zopkefnartcubyleg" >>"$GAME/apps/homedir/proxies.host"
launch
[ "$(xwininfo -id "$WID" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w "x" h}')" = 1920x1080 ] ||
  fail "the fullscreen window does not cover the 1920 x 1080 screen"
mouse 10 10
title=$(wait_screen 01-title 30 titled)
# STORY's box at 100 % is (400 - w/2, 240) at 800 x 600; clicked where the scaled one is drawn.
mouse "$(real_x 400)" "$(real_y 270)" click
wait_screen 02-booted 30 booted >/dev/null
[ -n "$title" ] || fail "no title screenshot"

# clist runs past the foot of the screen; PgUp scrolls back to its first rows and says so in
# the corner, and a second PgUp finds nothing further back.
command clear
command clist
marker() { [ "$(maxchannel "$1" 1400 1030 280 50)" -ge 250 ]; }
live=$(shot 03-clist)
key Prior
back=$(wait_screen 04-scrolled-back 30 marker)
key Prior
frames 3
again=$(shot 05-scrolled-back-again)
# Above the open line, whose cursor blinks.
compare -metric AE -extract 1920x860+0+0 "$back" "$again" null: 2>/dev/null ||
  fail "a second PgUp moved the view: the first did not reach the first row"
! compare -metric AE -extract 1920x43+0+0 "$live" "$back" null: 2>/dev/null ||
  fail "PgUp left the top row as it was"
key End

# Ctrl+= twice: 150 %, kept in the save; the same listing's rows are half as tall again.
wrapped 06-diary-100 43 diary.txt
command clear
command ls
small=$(wait_screen 06-ls-100 30 booted)
h100=$(textheight "$small")
key ctrl+equal
key ctrl+equal
wait_for 30 grep -qF '<textscale value="150"/>' "$GAME/save.xml"
command clear
command ls
larger() { [ "$(textheight "$1")" -ge $((h100 * 14 / 10)) ]; }
large=$(wait_screen 07-ls-150 30 larger)
h150=$(textheight "$large")
[ "$h150" -le $((h100 * 16 / 10)) ] || fail "ls at 150 % is $h150 px high against $h100 px at 100 %"
echo "ls: $h100 px at 100 %, $h150 px at 150 %"
wrapped 08-diary-150 64 diary.txt
key ctrl+equal
key ctrl+equal
wait_for 30 grep -qF '<textscale value="200"/>' "$GAME/save.xml"
wrapped 09-diary-200 86 diary.txt
key ctrl+equal
key ctrl+equal
wait_for 30 grep -qF '<textscale value="300"/>' "$GAME/save.xml"
wrapped 10-diary-300 129 diary.txt

# At 300 % the marker stands on the last whole row (row 7, from y 907), right-aligned, and no
# text is drawn left of it or on the part row below.
command clear
command clist
key Prior
marked() { [ "$(maxchannel "$1" 1400 910 500 120)" -ge 250 ]; }
back=$(wait_screen 11-marker-300 30 marked)
[ "$(maxchannel "$back" 0 908 250 172)" -le 8 ] || fail "text beside or under the marker at 300 %"
[ "$(maxchannel "$back" 0 0 400 900)" -ge 250 ] || fail "no rows above the marker at 300 %"
key End

# A typed line longer than the screen goes on on the rows below with its cursor on the screen.
command clear
typetext "echo $(printf 'the typed line goes on %.0s' 1 2 3)"
typed() { [ "$(textheight "$1")" -ge $((129 * 2)) ] && inside "$1"; }
line=$(wait_screen 12-typed-300 30 typed)
wait_screen 13-typed-blink 30 blinks "$line" >/dev/null
key Return

# The ending: its pictures are stretched to the scaled picture, the bars stay empty.
lastwords() {
  [ "$(maxchannel "$1" "$(real_x 560)" "$(real_y 320)" 14 14 b)" -ge 200 ] &&
    [ "$(minchannel "$1" "$(real_x 196)" "$(real_y 276)" 216 57 b)" -le 80 ] && bars "$1"
}
command "browser kelvora.onion"
wait_screen 14-ending 30 lastwords >/dev/null
key Escape
stop_game

# There is no window manager: where the game puts its window is where it stays.
geometry() { xwininfo -id "$WID" | awk '/Absolute upper-left X:/ {x=$4} /Absolute upper-left Y:/ {y=$4}
  /Width:/ {w=$2} /Height:/ {h=$2} END {print x, y, w, h}'; }
onscreen() {
  local x y w h
  read -r x y w h < <(geometry)
  ((x >= 0 && y >= 0 && x + w <= 1920 && y + h <= 1080 && w >= 400 && h >= 300))
}
# bigtitle SHOT: KELVORA drawn white at the top of the window's width, WIPE SAVE FILE grey.
bigtitle() {
  local w h
  read -r _ _ w h < <(geometry)
  [ "$(maxchannel "$1" $((w / 2 - 150)) $((h / 8)) 300 60)" -ge 250 ] &&
    [ "$(maxchannel "$1" $((w / 2 - 250)) $((h * 2 / 3 + 5)) 500 60)" -ge 100 ]
}
for size in 2560x1440 16384x16384; do
  savefile width="${size%x*}" height="${size#*x}" >"$GAME/save.xml"
  launch
  wait_for 30 onscreen
  wait_screen "09-saved-$size" 30 bigtitle >/dev/null
  echo "saved $size: window at $(geometry)"
  stop_game
done
# A 400 x 300 window: welcome.txt whole at 100 % and at 300 %, inside the window.
savefile width=400 height=300 progress=4 >"$GAME/save.xml"
launch
mouse 10 10
wait_screen 15-small-title 30 true >/dev/null
mouse 200 135 click
wait_screen 16-small-booted 30 booted >/dev/null
[ "$(screenwidth "$(shot 16-small-booted)")" = 400 ] || fail "the window is not 400 px wide"
wrapped 17-welcome-small-100 24 welcome.txt
for _ in 1 2 3 4 5 6; do key ctrl+equal; done
wait_for 30 grep -qF '<textscale value="300"/>' "$GAME/save.xml"
wrapped 18-welcome-small-300 72 welcome.txt
stop_game
echo "PASS big_screen"
