#!/usr/bin/env bash
# A game left alone draws only what changes: nothing at all on the title, the cursor's blinks at
# the prompt, twice a second on its clock. What the player types shows on the next frame, a long
# cat scrolls as it always did, the music is fed on every frame while nothing is drawn, and a
# window whose picture the X server lost (unmapped and mapped again: what it does to a window
# that is uncovered, with no compositor) is drawn again at once.
# With KELVORA_IDLE_REFERENCE=DIR the screenshot of the cat is written there instead, and the
# pictures are not counted: the reference comes from a game that drew every frame.
source "$(dirname "$0")/lib.sh"
e2e_init idle
REFERENCE="$SOURCE/tests/e2e/reference"

# drawn N: fails unless the game showed N pictures (a range "LOW-HIGH" allowed) since mark.
mark() { MARK=$(presented); }
drawn() {
  [ -z "${KELVORA_IDLE_REFERENCE:-}" ] || return 0
  local n=$(($(presented) - MARK)) low=${1%-*} high=${1#*-}
  ((n >= low && n <= high)) || fail "$2: $n pictures shown, not $1"
}

launch
# The pointer away from the window, so that nothing on the title is lit by it.
xdotool mousemove 2 2
frames 10

# The title, left alone, shows no new picture.
mark
frames 60
drawn 0-0 "a second on the title"

# Unmapped and mapped again, the window has lost its picture and the game draws it again.
xdotool windowunmap --sync "$WID"
frames 3
mark
xdotool windowmap --sync "$WID"
frames 3
drawn 1-2 "the window mapped again"
titleshows() { [ "$(maxchannel "$1" 300 80 300 60)" -ge 250 ]; }
titleshows "$(shot 01-title-mapped-again)" || fail "the title is not back after the window was mapped again"

start_story
command clear

# The cursor blinks on its clock: the game shows a new picture every half second and no other,
# and screenshots at uneven gaps find the cursor lit and dark in turn from one picture to the
# next (a shot taken while a new picture came may show either).
if [ -z "${KELVORA_IDLE_REFERENCE:-}" ]; then
  # The game's write calls, seen every 20 ms: a picture is shown somewhere between the last look
  # before its first write and the first look after its second (it may wait for the server's
  # answer in between).
  (
    while readio && [ "$WRITECALLS" -ge 0 ]; do
      echo "$EPOCHREALTIME $WRITECALLS"
      nap
    done
  ) >"$WORK/pictures" &
  WATCHPID=$!
  frames 3
  # The region under the empty line on the first row, where the cursor is drawn.
  "$BUILD/tests/kelvora_glance" "$WID" 0 20 12 4 0.13 0.31 0.07 0.42 0.19 0.26 0.11 0.37 0.05 \
    0.23 0.47 0.16 0.29 0.09 0.34 0.21 0.17 0.39 0.03 0.27 >"$WORK/glances" ||
    fail "could not look at the window"
  awk '{ print "shot", $1, $2, ($3 >= 200) ? 1 : 0 }' "$WORK/glances" >"$WORK/shots"
  kill "$WATCHPID"
  wait "$WATCHPID" 2>/dev/null || true
  sed 's/^/look /' "$WORK/pictures" | cat - "$WORK/shots" | awk '
    $1 == "look" {
      # Picture n lies between from[n] and to[n]; the first look counts from where it stands.
      if (!looked) { base = 2 * int($3 / 2); prev = $2; looked = 1 }
      while ($3 > base + 2 * n) { from[n + 1] = prev; n++ }
      while (done < n && $3 >= base + 2 * (done + 1)) to[++done] = $2
      prev = $2
      next
    }
    { b[++m] = $2; a[m] = $3; s[m] = $4 }
    END {
      n = done
      if (n < 7) { printf "only %d pictures while the shots were taken\n", n; exit 1 }
      # One picture for each change of a clock that changes every half second, each shown within
      # 0.3 s of its change (a loaded machine may hold the game up), none left out, none more.
      for (phi = 0; phi < 0.5 && !fits; phi += 0.005) {
        first = int((to[1] - phi) / 0.5)
        fits = 1
        for (k = 1; k <= n && fits; k++) {
          edge = phi + 0.5 * (first + k - 1)
          if (from[k] > edge + 0.3 || to[k] < edge) fits = 0
        }
      }
      if (!fits) { print "the pictures do not come once every half second"; exit 1 }
      for (i = 1; i <= m; i++) {
        # The shot shows the last picture shown before it, unless one was under way meanwhile.
        k = 0; sure = 1
        for (j = 1; j <= n; j++) {
          if (to[j] < b[i]) k = j
          else if (from[j] <= a[i]) sure = 0
        }
        if (!sure || k < 1) continue
        want = (k % 2 == 0) ? base0 : 1 - base0
        if (!known) { base0 = (k % 2 == 0) ? s[i] : 1 - s[i]; known = 1; counted++; seen[s[i]] = 1; continue }
        if (s[i] != want) { printf "shot %d: the cursor is %d, not %d\n", i, s[i], want; exit 1 }
        counted++; seen[s[i]] = 1
      }
      if (counted < 10 || !seen[0] || !seen[1]) { printf "%d shots told the cursor apart\n", counted; exit 1 }
      printf "%d pictures half a second apart, %d shots agree\n", n, counted
    }' || { cat "$WORK/pictures" "$WORK/shots" >&2; fail "the cursor does not blink on its clock"; }
fi

# Each typed character is drawn within three frames (the frame that sees it is one of them),
# while the cursor's blinks draw only every thirty.
for c in k e l v o r a; do
  mark
  xdotool type --delay 0 -- "$c"
  frames 3
  drawn 1-3 "typing $c"
done
typed=$(shot 03-typed)
[ "$(maxchannel "$typed" 50 0 30 20)" -ge 200 ] || fail "the typed word is not on the screen"
key BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace

# A cat of a long file shows its end, as it always did.
for ((i = 1; i <= 300; i++)); do printf 'line %03d of a long file, and then some words\n' "$i"; done \
  >"$GAME/apps/homedir/long.txt"
command "cat long.txt"
frames 3
catshot=$(shot 04-cat)
convert "$catshot" -crop 800x384+0+0 +repage "$SHOTS/cat-top.png"
if [ -n "${KELVORA_IDLE_REFERENCE:-}" ]; then
  cp "$SHOTS/cat-top.png" "$KELVORA_IDLE_REFERENCE/cat.png"
else
  compare -metric AE "$SHOTS/cat-top.png" "$REFERENCE/cat.png" "$SHOTS/cat-diff.png" 2>/dev/null ||
    fail "the end of the cat differs from the reference (see $SHOTS)"
fi

# The music is fed on every frame while only the blinks are drawn: in three seconds the game
# reads as much of the song as it does with the debug overlay on, which draws every frame, and
# more than the three seconds of it that are heard (128 kbit/s).
command "mediaplayer play"
frames 10
# musicread: bytes the game's main thread read in three seconds (the songs are all it reads).
musicread() {
  local before
  readio
  before=$READBYTES
  read -r -t 3 -u "$NAPFD" _ || true
  readio
  echo $((READBYTES - before))
}
mark
idle=$(musicread)
drawn 4-9 "three seconds of music at the prompt"
command debug
frames 10
mark
busy=$(musicread)
# Every frame is drawn: on a quiet machine about 180, on one too busy to draw sixty a second
# still more than twice the six pictures of the blinks.
drawn 13-200 "three seconds with the debug overlay"
command debug
echo "music read in 3 s: $idle bytes idle, $busy bytes drawing every frame"
((idle >= 48000)) || fail "the music was read at $idle bytes in 3 s, less than it plays"
((idle * 10 >= busy * 7)) || fail "the music is fed less while nothing is drawn ($idle vs $busy)"

stop_game
echo "PASS idle"
