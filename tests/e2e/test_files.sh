#!/usr/bin/env bash
# Files in a real window: write a file with the editor, print it, delete it; the system file is
# refused; an installed script app runs when its name is typed.
source "$(dirname "$0")/lib.sh"
e2e_init files

HOMEDIR="$GAME/apps/homedir"
printf 'marked\n' >"$HOMEDIR/marker.txt"
printf -- '-- prints the marker\ncat marker.txt\n' >"$GAME/apps/showmarker.shell"
boot_before=$(sha256sum "$HOMEDIR/boot.ini")

# rowsame FILE_A ROW_A FILE_B ROW_B: the two console rows show the same text: the same ink box, and only stray
# anti-aliasing pixels apart (the software renderer does not shade a glyph identically at every
# height). The cursor's underline at the bottom of a row is left out.
rowsame() {
  local a b ink differ
  a=$(mktemp --suffix .png) b=$(mktemp --suffix .png)
  convert "$1" -crop "800x21+0+$(($2 * 24))" +repage "$a"
  convert "$3" -crop "800x21+0+$(($4 * 24))" +repage "$b"
  if [ "$(convert "$a" -trim -format '%w %h %X %Y' info:)" != \
    "$(convert "$b" -trim -format '%w %h %X %Y' info:)" ]; then
    rm -f "$a" "$b"
    return 1
  fi
  ink=$(convert "$a" -threshold 50% -format '%[fx:int(mean*w*h)]' info:)
  differ=$(convert "$a" "$b" -compose difference -composite -threshold 50% \
    -format '%[fx:int(mean*w*h)]' info:)
  rm -f "$a" "$b"
  [ "$ink" -gt 0 ] && [ $((differ * 20)) -lt "$ink" ]
}

# inkrows FILE: console rows holding text, leaving out the blinking cursor's underline.
inkrows() {
  convert "$1" -colorspace Gray -threshold 50% -scale "1x$(convert "$1" -format %h info:)!" \
    -depth 8 txt:- | awk -F'[,:() ]+' '
      NR > 1 && $2 % 24 < 21 && $4 > 0 { seen[int($2 / 24)] = 1 }
      END { n = 0; for (r in seen) n++; print n }'
}

# The prompt takes one character per frame and raylib empties its queue every frame: type
# slowly enough that a busy machine's long frame cannot swallow a character.
slowtype() { xdotool type --delay 150 "$1"; settle; }
slowcommand() { slowtype "$1"; key Return; }

launch
start_story

slowcommand "ee notes.txt"
typetext "first line"
key Return
typetext "second"
key Escape
settle 0.5
[ -f "$HOMEDIR/notes.txt" ] || fail "the editor did not write notes.txt"
[ "$(cat "$HOMEDIR/notes.txt"; echo x)" = $'first line\nsecondx' ] ||
  fail "notes.txt holds: $(od -c "$HOMEDIR/notes.txt" | head -3)"
saved=$(shot 01-saved)
[ "$(inkrows "$saved")" = 1 ] || fail "expected only the save row after Escape"

# Type the expected save row at the prompt: drawn in the same font, it must match row 0.
fullpath="$(cd "$GAME" && pwd -P)/apps/homedir/notes.txt"
slowtype "saved $fullpath"
settle 0.3
compared=$(shot 02-save-row-compared)
rowsame "$compared" 0 "$compared" 1 || fail "the save row does not read 'saved $fullpath'"
key Return # unknown command: echo and five help rows
rows=$(inkrows "$(shot 03-help)")
[ "$rows" = 7 ] || fail "expected 7 rows, saw $rows"

slowcommand "cat notes.txt"
rows=$(inkrows "$(shot 04-cat)")
[ "$rows" = 10 ] || fail "cat did not show the two lines (rows $rows)"

slowcommand "del notes.txt"
[ ! -e "$HOMEDIR/notes.txt" ] || fail "del left notes.txt"
grep -qF "$fullpath" "$WORK/out.log" || fail "del did not report its path on standard output"
rows=$(inkrows "$(shot 05-del)")
[ "$rows" = 11 ] || fail "del printed into the console (rows $rows)"

slowcommand "ee boot.ini"
settle 0.3
rows=$(inkrows "$(shot 06-ee-boot)")
[ "$rows" = 13 ] || fail "ee boot.ini was not refused with one row (rows $rows)"
key Escape
[ "$(sha256sum "$HOMEDIR/boot.ini")" = "$boot_before" ] || fail "boot.ini changed"

slowcommand "showmarker.shell"
app=$(shot 07-script-app)
rows=$(inkrows "$app")
[ "$rows" = 15 ] || fail "the script app did not print one row (rows $rows)"
rowsame "$saved" 0 "$app" 0 || fail "the console scrolled: more rows than expected"
kill -0 "$GAMEPID" 2>/dev/null || fail "the game ended"
echo "PASS files"
