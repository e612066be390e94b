#!/usr/bin/env bash
# The story engine in a real window: the boot check (banner, or the failure line with a dead
# keyboard), music through the null audio device, and the last site: the cheating message at
# progress 3, the cutscene, the credits and Escape at progress 4.
source "$(dirname "$0")/lib.sh"
e2e_init engine

WHITE="255,255,255"

# rowwidths FILE: for each of the 25 console rows, how far right its white pixels reach (0 when
# none). Console text always starts at x 0, so this is the row's text width.
rowwidths() {
  convert "$1" -fill black +opaque "rgb($WHITE)" -colorspace gray -filter box -resize '800x25!' \
    -depth 8 txt:- |
    awk -F'[,:() ]+' 'NR > 1 && $4 > 0 { if ($1 + 1 > w[$2]) w[$2] = $1 + 1 }
      END { for (y = 0; y < 25; y++) print (y in w ? w[y] : 0) }'
}
rowwidth() { rowwidths "$1" | sed -n "$(($2 + 1))p"; }
# lasttextrow FILE: index of the last console row holding more than the 10-pixel cursor.
lasttextrow() { rowwidths "$1" | awk '$1 > 14 { last = NR - 1 } END { print (last == "" ? -1 : last) }'; }

# le32/le16 N: little-endian bytes for the WAV header.
le32() { printf "$(printf '\\x%02x\\x%02x\\x%02x\\x%02x' $(($1 & 255)) $((($1 >> 8) & 255)) $((($1 >> 16) & 255)) $((($1 >> 24) & 255)))"; }
le16() { printf "$(printf '\\x%02x\\x%02x' $(($1 & 255)) $((($1 >> 8) & 255)))"; }
# mp3 FILE: a second of mono noise, encoded by lame.
mp3() {
  local rate=22050 bytes=44100 wav="$WORK/noise.wav"
  {
    printf 'RIFF'; le32 $((36 + bytes)); printf 'WAVEfmt '
    le32 16; le16 1; le16 1; le32 $rate; le32 $((rate * 2)); le16 2; le16 16
    printf 'data'; le32 $bytes
    head -c $bytes /dev/urandom
  } >"$wav"
  lame --quiet -b 64 "$wav" "$1"
}

# Our own assets, so what the screenshots show does not depend on the shipped art.
rm -rf "$GAME/assets/endingcutscene"
mkdir -p "$GAME/assets/endingcutscene" "$GAME/assets/sfx" "$GAME/assets/music"
for n in $(seq -w 0 35); do convert -size 64x48 xc:red "$GAME/assets/endingcutscene/f_0$n.png"; done
[ -f "$GAME/assets/sfx/gunshot.mp3" ] || mp3 "$GAME/assets/sfx/gunshot.mp3"
ls "$GAME/assets/music/"*.mp3 >/dev/null 2>&1 || mp3 "$GAME/assets/music/noise.mp3"
cp -r "$GAME/apps/homedir" "$WORK/homedir.shipped"

fresh_home() {
  rm -rf "$GAME/apps/homedir" "$GAME/save.xml"
  cp -r "$WORK/homedir.shipped" "$GAME/apps/homedir"
}

# --- A fresh game boots with the banner, and music plays on the null device.
fresh_home
launch
start_story
boot=$(shot 01-boot)
shipped=$(sha256sum "$GAME/apps/homedir/boot.ini" | cut -d' ' -f1)
grep -qx "$shipped" "$WORK/out.log" || fail "the digest on standard output is not boot.ini's"
[ "$(lasttextrow "$boot")" -ge 7 ] || fail "fewer than eight rows after boot"
rule=$(rowwidth "$boot" 3)
other=$(rowwidth "$boot" 7)
[ "$rule" -gt 300 ] && [ $((rule - other)) -le 3 ] && [ $((other - rule)) -le 3 ] ||
  fail "the banner's two rule lines are missing ($rule, $other)"

before=$(lasttextrow "$boot")
command "mediaplayer play"
music=$(shot 02-mediaplayer-play)
row=$(lasttextrow "$music")
[ "$row" = $((before + 2)) ] || fail "mediaplayer play printed no row of its own ($before -> $row)"
w=$(rowwidth "$music" "$row")
# "playing" is about 75 px wide; "no music files" would be twice that.
[ "$w" -gt 40 ] && [ "$w" -lt 110 ] || fail "mediaplayer play did not answer playing (width $w)"
frames 60
kill -0 "$GAMEPID" 2>/dev/null || fail "the game died while playing music"
stop_game

# --- A changed boot.ini: the failure line, and the keyboard does nothing.
fresh_home
printf '\n' >>"$GAME/apps/homedir/boot.ini"
launch
start_story
typetext "clear"
key Return BackSpace
typetext "browser greywire.net"
key Return
dead=$(shot 03-infected)
[ "$(lasttextrow "$dead")" = 0 ] || fail "more than the failure line after typing while infected"
[ "$(rowwidth "$dead" 0)" -gt 100 ] || fail "the failure line is not shown"
[ "$(maxchannel "$dead" 14 24 786 576)" = 0 ] || fail "typed text reached the screen while infected"
grep -Eqx "[0-9a-f]{64}" "$WORK/out.log" || fail "no digest on standard output"
! grep -qx "$shipped" "$WORK/out.log" || fail "a changed boot.ini hashed like the shipped one"
stop_game

# --- The last site too early: the cheating message, and the game stays in the terminal.
fresh_home
printf 'zopkefnartcubyleg\n' >>"$GAME/apps/homedir/proxies.host"
savefile progress=3 >"$GAME/save.xml"
launch
start_story
command "browser kelvora.onion"
early=$(shot 04-cheating)
row=$(lasttextrow "$early")
# The one-line message is far wider than "404".
[ "$(rowwidth "$early" "$row")" -gt 400 ] || fail "no cheating message at progress 3"
[ "$(pixel "$early" 400 500)" = "0,0,0" ] || fail "the terminal did not stay"
kill -0 "$GAMEPID" 2>/dev/null || fail "the game ended at progress 3"
stop_game

# --- Progress 4 with the code: cutscene, credits, Escape ends the game with 0.
fresh_home
printf 'zopkefnartcubyleg\n' >>"$GAME/apps/homedir/proxies.host"
savefile progress=4 >"$GAME/save.xml"
launch
start_story
command "browser kelvora.onion"
# redframe FILE / credits FILE: what the screen shows during the cutscene, and after it.
redframe() { [ "$(pixel "$1" 400 300)" = "255,0,0" ]; }
credits() { [ "$(pixel "$1" 795 595)" = "0,0,0" ]; }
cut=$(shot_until 05-cutscene redframe)
[ "$(pixel "$cut" 400 300)" = "255,0,0" ] || fail "the cutscene frame does not fill the window"
[ "$(pixel "$cut" 795 595)" = "255,0,0" ] || fail "the cutscene frame is not stretched to the window"
end=$(shot_until 06-credits credits)
[ "$(pixel "$end" 790 590)" = "0,0,0" ] || fail "the credits background is not black"
[ "$(textrows "$end" "$WHITE")" -ge 8 ] || fail "no white credits text"
[ "$(maxchannel "$end" 0 0 800 600 g)" = 255 ] || fail "the credits are not white"
key Escape
wait_exit 10
status=$STATUS
[ "$status" = 0 ] || fail "Escape on the credits ended with $status"

echo "PASS engine"
