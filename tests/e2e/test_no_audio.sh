#!/usr/bin/env bash
# Without any sound device the game still boots, takes music commands and ends normally.
source "$(dirname "$0")/lib.sh"
e2e_init no_audio
rm -f "$WORK/home/.asoundrc"
printf 'pcm.!default { type hw card 99 }\n' >"$WORK/home/.asoundrc"

launch
start_story
command "mediaplayer play"
command "mediaplayer refresh"
command "mediaplayer play"
command "mediaplayer stop"
shot 01-music-commands >/dev/null
kill -0 "$GAMEPID" 2>/dev/null || fail "the game died without a sound device"
grep -q "Failed to initialize playback device" "$WORK/out.log" "$WORK/err.log" ||
  fail "the sound device opened after all; this test needs it missing"
command "exit"
wait_exit 10
status=$STATUS
[ "$status" = 0 ] || fail "exit ended with status $status"
echo "PASS no audio"
