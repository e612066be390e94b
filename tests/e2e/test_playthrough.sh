#!/usr/bin/env bash
# The whole story as a player plays it: read the home directory, write each proxy code into
# proxies.host with the editor when the story gives it, visit the six sites in order, watch the
# ending and leave the credits with Escape.
source "$(dirname "$0")/lib.sh"
e2e_init playthrough

launch
mouse 400 270
shot 01-title >/dev/null
start_story
settle 1
shot 02-boot >/dev/null

command "ls"
shot 03-home >/dev/null
command "clear"
command "cat notes.txt"
notes=$(shot 03-notes)
[ "$(textrows "$notes" 255,255,255)" -ge 8 ] || fail "notes.txt did not show"
command "clear"

# visit URL: opens a page, keeps a screenshot, and closes it again with Escape.
visit() {
  command "browser $1"
  settle 0.5
  local s
  s=$(shot "$2")
  [ "$(textrows "$s" 255,255,255)" -ge 8 ] || fail "page $1 did not open"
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

command "browser kelvora.onion"
settle 1
shot 10-cutscene >/dev/null
settle 5
credits=$(shot 11-credits)
[ "$(maxchannel "$credits" 0 0 400 60)" -ge 250 ] || fail "no credits on screen"
[ "$(pixel "$credits" 790 590)" = "0,0,0" ] || fail "credits background is not black"
key Escape
status=$(wait_exit 10)
[ "$status" = 0 ] || fail "leaving the credits exited with $status"
echo "PASS playthrough"
