#!/usr/bin/env bash
# Smoke test of the Windows zip under wine and Xvfb, unzipped into a folder whose name is outside
# every ANSI code page and started from another working directory: the window opens, STORY boots
# with the shipped boot digest, ls lists the home folder, `color 1` then `exit` writes save.xml
# in the game's folder, a second start reads it back and a second save replaces the first. A start
# with --speech plays on with speech on (SAPI speaks or the console says it is not available), and
# `speech off` turns it off and is saved. Then the folder is made read-only: the game plays from
# its copy under %LOCALAPPDATA%\Kelvora, says so, and saves there.
# Usage: smoke.sh ZIP SCREENSHOT_DIR
set -euo pipefail
zip=$(realpath "$1")
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)

# The end-to-end helpers drive the window (mouse, keys, screenshots, pixel and row checks).
export KELVORA_BUILD="$root/build" KELVORA_SOURCE="$root"
source "$root/tests/e2e/lib.sh"
SHOTS=$2
rm -rf "$SHOTS"
mkdir -p "$SHOTS"

WORK=$(mktemp -d /tmp/kelvora-wine-XXXXXX)
# Players unzip into folders named in their own language, with spaces.
UNZIPPED="$WORK/Jörg 日本 space"
GAME="$UNZIPPED/kelvora"
WINESERVERPID=""
export WINEPREFIX="$WORK/prefix" WINEDEBUG=-all HOME="$WORK/home"
# No Mono or Gecko installer dialogs during wine's first start.
export WINEDLLOVERRIDES="mscoree,mshtml="
mkdir -p "$HOME"
echo 'pcm.!default { type null }' >"$HOME/.asoundrc"

cleanup() {
  chmod -R u+w "$WORK" 2>/dev/null || true
  [ -n "$GAMEPID" ] && kill "$GAMEPID" 2>/dev/null || true
  wineserver -k 2>/dev/null || true
  [ -n "$XVFBPID" ] && kill "$XVFBPID" 2>/dev/null || true
  rm -rf "$WORK"
}
trap cleanup EXIT

mkdir -p "$UNZIPPED" "$WORK/elsewhere"
unzip -q "$zip" -d "$UNZIPPED"
[ -f "$GAME/kelvora.exe" ] || fail "the zip has no kelvora/kelvora.exe"
# The read-me in English and in each language, with Notepad's line ends.
for readme in "$GAME"/README.txt "$GAME"/README-de.txt "$GAME"/README-zh_CN.txt; do
  [ -f "$readme" ] || fail "the zip has no $(basename "$readme")"
  [ "$(grep -c $'\r$' "$readme")" = "$(wc -l <"$readme")" ] || fail "$(basename "$readme") has lines without CRLF"
done
grep -q "GESCHICHTE" "$GAME/README-de.txt" || fail "README-de.txt is not in German"
start_xvfb
# wine's first start makes the prefix; later starts of the game then only take seconds.
wineboot --init >/dev/null 2>&1 || fail "wineboot could not make a wine prefix"
wineserver -w

# Under wine the game's frame clock cannot be read from outside (wine's own calls to its server
# are write calls too), so every step below waits for what the screen or the disk shows: a key
# or the mouse button is held until its effect is on screen and only then released, and typed
# text must be on screen before the Return that ends it goes down.

# launch [COMMAND...]: starts the game under wine, from a working directory that is not its folder
# (as a shortcut or the Run dialog may), through COMMAND when one is given, with the switches in
# ARGS, and waits for the title on screen.
ARGS=()
launch() {
  : >"$WORK/out.log"
  : >"$WORK/err.log"
  (cd "$WORK/elsewhere" && exec "$@" wine "$GAME/kelvora.exe" "${ARGS[@]}" >>"$WORK/out.log" 2>>"$WORK/err.log") &
  GAMEPID=$!
  find_window
  until_true 60 title_shown || fail "the title did not show"
}

# ink FILE COLOR: how many pixels of one colour ("r,g,b") a screenshot holds.
ink() {
  convert "$1" -fill black +opaque "rgb($2)" -fill white -opaque "rgb($2)" -colorspace Gray \
    -format '%[fx:int(mean*w*h+0.5)]' info:
}
title_shown() { [ "$(ink "$(shot 01-title)" 255,255,255)" -ge 2000 ]; }
# The program writes Windows line ends.
digest_printed() { tr -d '\r' <"$WORK/out.log" | grep -qx "$(sha256sum "$GAME/apps/homedir/boot.ini" | cut -d' ' -f1)"; }
cleared() { [ "$(textrows "$(shot 03-cleared)" "$TEXT")" -le 1 ]; }
rows_at_least() { [ "$(textrows "$(shot "$1")" "$2")" -ge "$3" ]; }
more_ink() { [ "$(ink "$(shot typing)" "$TEXT")" -gt "$1" ]; }
gone() { ! kill -0 "$GAMEPID" 2>/dev/null; }
# saved_colour R,G,B: save.xml holds that text colour.
# KEPT: the folder the game plays in (its own, or the per-user copy).
KEPT=$GAME
saved_colour() {
  local r g b
  IFS=, read -r r g b <<<"$1"
  grep -q "<color r=\"$r\" g=\"$g\" b=\"$b\"" "$KEPT/save.xml" 2>/dev/null
}

# boot: holds the button down on STORY until the boot check has run.
boot() {
  xdotool mousemove --window "$WID" 400 270
  xdotool mousedown 1
  until_true 60 digest_printed
  local ok=$?
  xdotool mouseup 1
  return $ok
}

# typeline TEXT: types TEXT and waits until it shows at the prompt.
typeline() {
  local before
  before=$(ink "$(shot typing)" "$TEXT")
  xdotool type --delay 30 -- "$1"
  until_true 30 more_ink "$before" || fail "typed '$1' did not show at the prompt"
}

# enter SECONDS CHECK...: holds Return until CHECK succeeds, then lets it go.
enter() {
  local seconds=$1 ok=0
  shift
  xdotool keydown Return
  until_true "$seconds" "$@" || ok=1
  xdotool keyup Return
  return $ok
}

TEXT=255,255,255
launch
echo "windows smoke: the window opened"
boot || fail "STORY did not print the shipped boot digest: $(grep -v '^INFO' "$WORK/out.log" | head -c 300)"
until_true 30 rows_at_least 02-boot "$TEXT" 8 || fail "no boot text after STORY"
echo "windows smoke: STORY booted with the shipped boot digest"

typeline clear
enter 30 cleared || fail "clear did not empty the console"
entries=$(find "$GAME/apps/homedir" -mindepth 1 -maxdepth 1 | wc -l)
typeline ls
enter 30 rows_at_least 03-ls "$TEXT" $((entries + 1)) || fail "ls did not list the $entries files of the home folder"
[ ! -e "$WORK/elsewhere/kelvora.lock" ] && [ -z "$(ls -A "$WORK/elsewhere")" ] ||
  fail "the game wrote into the folder it was started from: $(ls -A "$WORK/elsewhere")"
echo "windows smoke: ls listed the home folder ($entries files, screenshot 03-ls.png)"

# save_and_exit N R,G,B: `color N` saves that text colour, and `exit` saves it again and ends
# the game with status 0, with no "err saving" and no temporary file left behind.
save_and_exit() {
  typeline "color $1"
  enter 30 saved_colour "$2" || fail "color $1 did not save the text colour $2: $(cat "$GAME/save.xml" 2>/dev/null)"
  TEXT=$2
  typeline exit
  enter 60 gone || fail "exit did not end the game"
  wait_exit 10
  [ "$STATUS" = 0 ] || fail "exit did not end the game with status 0"
  saved_colour "$2" || fail "save.xml after exit has not the text colour $2: $(cat "$KEPT/save.xml" 2>/dev/null)"
  ! grep -q "err saving" "$WORK/err.log" || fail "the game reported 'err saving'"
  [ -z "$(find "$KEPT" -maxdepth 1 -name '.save.xml*')" ] || fail "a temporary save file was left behind"
}

save_and_exit 1 230,41,55
echo "windows smoke: color 1 then exit wrote save.xml"

launch
boot || fail "the second start did not boot"
until_true 60 rows_at_least 04-restart "$TEXT" 8 || fail "the second start did not read the red text colour back"
echo "windows smoke: the second start read save.xml back (red text)"
save_and_exit 2 0,228,48
echo "windows smoke: the second save replaced the first"

# row FILE ROW: one console row of a screenshot, as ImageMagick reads a part of a file.
row() { echo "$1[800x24+0+$(($2 * 24))]"; }
# answered NAME ROW: the screenshot NAME has text in console row ROW.
answered() {
  [ "$(convert "$(row "$(shot "$1")" "$2")" -fill black +opaque "rgb($TEXT)" \
    -format '%[fx:maxima.r+maxima.g+maxima.b>0]' info:)" = 1 ]
}

# --speech: Windows' voice (SAPI) speaks, or the console says "speech is not available"; either
# way the game plays on. `speech` answers "speech is on" or "speech is off": its answer differs
# from the one it gives after `speech off`, so the switch turned speech on.
ARGS=(--speech)
launch
ARGS=()
boot || fail "--speech did not boot: $(grep -v '^INFO' "$WORK/out.log" | head -c 300)"
until_true 60 rows_at_least 05-speech-boot "$TEXT" 8 || fail "no boot text with --speech"
typeline clear
enter 30 cleared || fail "clear did not empty the console with --speech"
typeline speech
enter 30 answered 06-speech-on 1 || fail "speech gave no answer with --speech"
typeline "speech off"
enter 30 answered 07-speech-off 3 || fail "speech off gave no answer"
typeline clear
enter 30 cleared || fail "clear did not empty the console after speech off"
typeline speech
enter 30 answered 08-speech-is-off 1 || fail "speech gave no answer after speech off"
differ=$(compare -metric AE "$(row "$SHOTS/06-speech-on.png" 1)" "$(row "$SHOTS/08-speech-is-off.png" 1)" null: 2>&1) || true
[ "$differ" -gt 0 ] 2>/dev/null ||
  fail "--speech did not turn speech on: speech answered as after speech off (06-speech-on.png, 08-speech-is-off.png)"
typeline exit
enter 60 gone || fail "exit did not end the game run with --speech"
wait_exit 10
[ "$STATUS" = 0 ] || fail "exit did not end the game run with --speech with status 0"
grep -q '<speech value="false"' "$GAME/save.xml" || fail "speech off was not saved: $(cat "$GAME/save.xml")"
echo "windows smoke: --speech booted and turned speech on (screenshots 05-08), speech off turned it off"

# A folder the player cannot write (Program Files, a read-only share). Root writes anywhere, so
# the game runs without the capability that lets it, and so does the wine server that opens its
# files for it (a new one: the one still running has the capability).
chmod -R a-w "$GAME"
wineserver -k 2>/dev/null || true
wineserver -w
before=$(md5sum "$GAME/save.xml")
launch setpriv --bounding-set -dac_override,-dac_read_search --
boot || fail "the read-only folder did not boot: $(grep -v '^INFO' "$WORK/out.log" | head -c 300)"
tr -d '\r' <"$WORK/out.log" | grep -q 'you play from' || fail "the game did not say where it is kept"
KEPT=$(find "$WINEPREFIX/drive_c/users" -mindepth 4 -maxdepth 4 -type d -path '*/AppData/Local/Kelvora')
[ -n "$KEPT" ] && [ -d "$KEPT/apps/homedir" ] && [ -d "$KEPT/assets" ] ||
  fail "no per-user copy under %LOCALAPPDATA%\\Kelvora"
TEXT=255,255,255
# The boot text and the two lines saying where the game is kept.
until_true 60 rows_at_least 09-kept "$TEXT" 10 || fail "no boot text with the per-user folder"
echo "windows smoke: a read-only folder plays from ${KEPT#"$WINEPREFIX/"} and says so"
save_and_exit 3 0,121,241
[ "$(md5sum "$GAME/save.xml")" = "$before" ] || fail "the read-only folder's save.xml changed"
echo "windows smoke: the per-user copy took the save, the read-only folder is untouched"
echo "windows smoke: PASS (screenshots in $SHOTS)"
