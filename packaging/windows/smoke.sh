#!/usr/bin/env bash
# Smoke test of the Windows zip under wine and Xvfb: the window opens, STORY boots with the
# shipped boot digest, ls lists the home folder, `color 1` then `exit` writes save.xml, a second
# start reads it back and a second save replaces the first.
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
GAME="$WORK/kelvora"
WINESERVERPID=""
export WINEPREFIX="$WORK/prefix" WINEDEBUG=-all HOME="$WORK/home"
# No Mono or Gecko installer dialogs during wine's first start.
export WINEDLLOVERRIDES="mscoree,mshtml="
mkdir -p "$HOME"
echo 'pcm.!default { type null }' >"$HOME/.asoundrc"

cleanup() {
  [ -n "$GAMEPID" ] && kill "$GAMEPID" 2>/dev/null || true
  wineserver -k 2>/dev/null || true
  [ -n "$XVFBPID" ] && kill "$XVFBPID" 2>/dev/null || true
  rm -rf "$WORK"
}
trap cleanup EXIT

unzip -q "$zip" -d "$WORK"
[ -f "$GAME/kelvora.exe" ] || fail "the zip has no kelvora/kelvora.exe"
start_xvfb
# wine's first start makes the prefix; later starts of the game then only take seconds.
wineboot --init >/dev/null 2>&1 || fail "wineboot could not make a wine prefix"
wineserver -w

# launch: starts the game in its folder under wine and waits for its window.
launch() {
  : >"$WORK/out.log"
  : >"$WORK/err.log"
  (cd "$GAME" && exec wine kelvora.exe >>"$WORK/out.log" 2>>"$WORK/err.log") &
  GAMEPID=$!
  WID=""
  for _ in $(seq 600); do
    WID=$(xdotool search --name '^Kelvora$' 2>/dev/null | head -n1 || true)
    [ -n "$WID" ] && break
    kill -0 "$GAMEPID" 2>/dev/null || fail "the game exited before its window opened"
    sleep 0.1
  done
  [ -n "$WID" ] || fail "no Kelvora window within a minute"
  xdotool windowfocus --sync "$WID" 2>/dev/null || true
  settle 1
}

# waitfor SECONDS CHECK...: repeats CHECK until it succeeds.
waitfor() {
  local seconds=$1 t
  shift
  for ((t = 0; t < seconds * 5; t++)); do
    "$@" && return 0
    sleep 0.2
  done
  return 1
}

# The program writes Windows line ends.
digest_printed() { tr -d '\r' <"$WORK/out.log" | grep -qx "$(sha256sum "$GAME/apps/homedir/boot.ini" | cut -d' ' -f1)"; }
# boot: clicks STORY until the boot check has run (a click in wine's first frames can be missed).
boot() {
  local n
  for n in 1 2 3 4 5; do
    start_story
    waitfor 10 digest_printed && return 0
  done
  return 1
}
cleared() { [ "$(textrows "$(shot 03-cleared)" 255,255,255)" -le 1 ]; }
rows_at_least() { [ "$(textrows "$(shot "$1")" "$2")" -ge "$3" ]; }
saved_colour() { grep -q "<color r=\"$1\" g=\"$2\" b=\"$3\"" "$GAME/save.xml" 2>/dev/null; }

launch
echo "windows smoke: the window opened"
shot 01-title >/dev/null
boot || fail "STORY did not print the shipped boot digest: $(grep -v '^INFO' "$WORK/out.log" | head -c 300)"
waitfor 30 rows_at_least 02-boot 255,255,255 8 || fail "no boot text after STORY"
echo "windows smoke: STORY booted with the shipped boot digest"

# Under wine a loaded machine draws few frames a second and the prompt takes one character a
# frame, so type slower than the end-to-end tests do.
typetext() { xdotool type --delay 400 "$1"; settle 1; }
command clear
waitfor 20 cleared || fail "clear did not empty the console (typed characters lost?)"
entries=$(find "$GAME/apps/homedir" -mindepth 1 -maxdepth 1 | wc -l)
command ls
waitfor 20 rows_at_least 03-ls 255,255,255 $((entries + 1)) || fail "ls did not list the $entries files of the home folder"
echo "windows smoke: ls listed the home folder ($entries files, screenshot 03-ls.png)"

command "color 1"
command exit
[ "$(wait_exit 30)" = 0 ] || fail "exit did not end the game with status 0"
saved_colour 230 41 55 || fail "save.xml after exit has no red text colour: $(cat "$GAME/save.xml" 2>/dev/null)"
# color saves once and exit saves again over it.
! grep -q "err saving" "$WORK/err.log" || fail "the game reported 'err saving' in the first session"
echo "windows smoke: color 1 then exit wrote save.xml"

launch
boot || fail "the second start did not boot"
waitfor 60 rows_at_least 04-restart 230,41,55 8 || fail "the second start did not read the red text colour back"
echo "windows smoke: the second start read save.xml back (red text)"
command "color 2"
command exit
[ "$(wait_exit 30)" = 0 ] || fail "the second exit did not end the game with status 0"
saved_colour 0 228 48 || fail "the second save did not replace the first: $(cat "$GAME/save.xml")"
! grep -q "err saving" "$WORK/err.log" || fail "the game reported 'err saving' in the second session"
[ -z "$(find "$GAME" -maxdepth 1 -name 'save.xml?*')" ] || fail "a temporary save file was left behind"
echo "windows smoke: the second save replaced the first"
echo "windows smoke: PASS (screenshots in $SHOTS)"
