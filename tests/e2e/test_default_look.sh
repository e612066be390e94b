#!/usr/bin/env bash
# At the default size and text size the picture is what it has always been: the title, the
# terminal and a page, pixel for pixel, against screenshots of the game before it learnt to
# scale (tests/e2e/reference/). The rows above the line being typed are compared, as its cursor
# blinks. With KELVORA_LOOK_REFERENCE=DIR the screenshots are written there instead.
source "$(dirname "$0")/lib.sh"
e2e_init default_look
REFERENCE="$SOURCE/tests/e2e/reference"

# same NAME SHOT HEIGHT: the top HEIGHT pixel rows of SHOT are the reference's.
same() {
  if [ -n "${KELVORA_LOOK_REFERENCE:-}" ]; then
    convert "$2" -crop "800x$3+0+0" +repage "$KELVORA_LOOK_REFERENCE/$1.png"
    return 0
  fi
  convert "$2" -crop "800x$3+0+0" +repage "$SHOTS/$1-top.png"
  compare -metric AE "$SHOTS/$1-top.png" "$REFERENCE/$1.png" "$SHOTS/$1-diff.png" 2>/dev/null
}
# filled N SHOT: at least N console rows hold white text.
filled() { [ "$(textrows "$2" 255,255,255)" -ge "$1" ]; }

# The same page whatever the story's pages say.
printf '%s\n' "greywire.net :: a page of fixed text" "" "the quick brown fox jumps over" \
  "the lazy dog 0123456789 !\"#\$%&'()*+,-./:;<=>?@[\\]^_\`{|}~" "ABCDEFGHIJKLMNOPQRSTUVWXYZ" \
  "abcdefghijklmnopqrstuvwxyz" "" "-- the end of the page --" >"$GAME/apps/websites/greywire.net"

launch
mouse 10 10
title=$(shot 01-title)
same title "$title" 600 || fail "the title differs from the reference (see $SHOTS)"
start_story
command clear
command clist
# clist's 19 rows and the command push the line being typed to the 16th row.
terminal=$(wait_screen 02-clist 30 filled 16)
same terminal "$terminal" 384 || fail "the terminal differs from the reference (see $SHOTS)"
command "browser greywire.net"
page=$(wait_screen 03-page 30 filled 6)
same page "$page" 192 || fail "the page differs from the reference (see $SHOTS)"
key Escape
stop_game
echo "PASS default_look"
