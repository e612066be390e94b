#!/usr/bin/env bash
# The whole story as a player plays it: read the home directory, write each proxy code into
# proxies.host with the editor when the story gives it, visit the six sites in order, watch the
# ending and leave the credits with Escape.
# KELVORA_LANG=CODE plays it in that language, as a player whose system asks for it: the game
# folder holds the built languages, and a new player's home directory is that language's (ctest
# runs it as e2e.playthrough_CODE for every catalogue in po/).
source "$(dirname "$0")/lib.sh"
e2e_init "playthrough${KELVORA_LANG:+_$KELVORA_LANG}"

if [ -n "${KELVORA_LANG:-}" ]; then
  [ -f "$BUILD/game/lang/$KELVORA_LANG/kelvora.mo" ] || fail "no catalogue for $KELVORA_LANG in the build"
  cp -r "$BUILD/game/lang" "$GAME/lang"
  export LC_ALL="" LC_MESSAGES="" LANGUAGE="" LANG="$KELVORA_LANG.UTF-8"
fi
# home_is_language: the new player's home directory is the language's, wherever it has a file.
home_is_language() {
  [ "$(cat "$GAME/.home-language" 2>/dev/null)" = "$KELVORA_LANG" ] || return 1
  local own
  for own in "$SOURCE/data/lang/$KELVORA_LANG/apps/homedir"/*; do
    [ -f "$own" ] && [ "${own##*/}" != boot.ini ] || continue
    cmp -s "$own" "$GAME/apps/homedir/${own##*/}" || return 1
  done
}

launch
mouse 400 270
shot 01-title >/dev/null
start_story
shot 02-boot >/dev/null
if [ -n "${KELVORA_LANG:-}" ]; then
  wait_for 30 home_is_language
fi

command "ls"
shot 03-home >/dev/null
command "clear"
# filled FILE: at least eight console rows hold white text.
filled() { [ "$(textrows "$1" 255,255,255)" -ge 8 ]; }
command "cat notes.txt"
wait_screen 03-notes 30 filled >/dev/null
command "clear"

# visit URL: opens a page, keeps a screenshot, and closes it again with Escape.
visit() {
  command "browser $1"
  wait_screen "$2" 30 filled >/dev/null
  key Escape
}

# addcode CODE: appends a code on its own line of proxies.host with the editor.
addcode() {
  command "ee proxies.host"
  typetext "$1"
  key Escape
  grep -qx "$1" "$GAME/apps/homedir/proxies.host" || fail "code $1 not saved"
}

visit greywire.net 04-greywire
visit mothlight.org 05-mothlight
addcode qaze
shot 06-code-saved >/dev/null
visit deadletter.net 07-deadletter
addcode relay40617kbnvqze
visit nullharbor.org 08-nullharbor
addcode tqelvrom
visit quietroom.net 09-quietroom
addcode zopkefnartcubyleg

# The ending is drawn at a quarter of the window's size and stretched 4x. Its screen's last words
# ("you are." in dark ink on the lit screen) must be on screen long enough to catch, and the
# credits follow the cutscene by themselves.
lastwords() {
  [ "$(maxchannel "$1" 560 320 8 8 b)" -ge 200 ] && [ "$(minchannel "$1" 196 276 120 32 b)" -le 80 ]
}
credits() { [ "$(maxchannel "$1" 0 0 400 60)" -ge 250 ] && [ "$(pixel "$1" 790 590)" = "0,0,0" ]; }

# The ending shows every one of its pictures, then the frame of the shot and the credits, which
# then stay on the screen with nothing more drawn.
pictures=$(find "$GAME/assets/endingcutscene" -name '*.png' | wc -l)
typetext "browser kelvora.onion"
before=$(presented)
key Return
wait_screen 10-cutscene 15 lastwords >/dev/null
start=$SECONDS
wait_screen 11-credits 60 credits >/dev/null
echo "ending: about $((SECONDS - start)) s from the screen's last words to the credits"
frames 10
shown=$(($(presented) - before))
echo "ending: $shown pictures shown for its $pictures frames"
((shown >= pictures + 2)) || fail "the ending showed $shown pictures, fewer than its $pictures frames and the credits"
after=$(presented)
frames 30
[ "$(presented)" = "$after" ] || fail "the credits are drawn again while nothing changes"
key Escape
wait_exit 10
status=$STATUS
[ "$status" = 0 ] || fail "leaving the credits exited with $status"
echo "PASS playthrough"
