#!/usr/bin/env bash
# Files in a real window: write a file with the editor, print it, delete it; the system file is
# refused; an installed script app runs when its name is typed.
source "$(dirname "$0")/lib.sh"
e2e_init files

HOMEDIR="$GAME/apps/homedir"
# The shipped home directory has a notes.txt of its own; this session writes a new one.
rm -f "$HOMEDIR/notes.txt"
printf 'marked\n' >"$HOMEDIR/marker.txt"
printf -- '-- prints the marker\ncat marker.txt\n' >"$GAME/apps/showmarker.shell"
boot_before=$(sha256sum "$HOMEDIR/boot.ini")
fullpath="$(cd "$GAME" && pwd -P)/apps/homedir/notes.txt"
# The save row as expected, for the game to draw from a file in the same font.
printf 'saved %s\n' "$fullpath" >"$HOMEDIR/expect.txt"

# rowsame FILE_A ROW_A FILE_B ROW_B: the two console rows show the same text. The software
# renderer shades a glyph a little differently at different heights (and may round the ink box
# by a pixel), so the rows must match in ink box within a pixel and differ in few pixels; other
# text shifts the glyphs after it and differs in far more. The cursor's underline is left out.
rowsame() {
  local a b boxa boxb ink differ
  a=$(mktemp --suffix .png) b=$(mktemp --suffix .png)
  convert "$1" -crop "800x21+0+$(($2 * 24))" +repage "$a"
  convert "$3" -crop "800x21+0+$(($4 * 24))" +repage "$b"
  boxa=($(convert "$a" -trim -format '%w %h %X %Y' info:))
  boxb=($(convert "$b" -trim -format '%w %h %X %Y' info:))
  ink=$(convert "$a" -threshold 50% -format '%[fx:int(mean*w*h)]' info:)
  differ=$(convert "$a" "$b" -compose difference -composite -threshold 50% \
    -format '%[fx:int(mean*w*h)]' info:)
  rm -f "$a" "$b"
  local dw=$((boxa[0] - boxb[0]))
  [ "${dw#-}" -le 1 ] && [ "${boxa[*]:1}" = "${boxb[*]:1}" ] && [ "$ink" -gt 0 ] &&
    [ $((differ * 6)) -lt "$ink" ]
}

# inkrows FILE: console rows holding text, leaving out the blinking cursor's underline.
inkrows() {
  convert "$1" -colorspace Gray -threshold 50% -scale "1x$(convert "$1" -format %h info:)!" \
    -depth 8 txt:- | awk -F'[,:() ]+' '
      NR > 1 && $2 % 24 < 21 && $4 > 0 { seen[int($2 / 24)] = 1 }
      END { n = 0; for (r in seen) n++; print n }'
}

launch
start_story

command "ee notes.txt"
typetext "first line"
key Return
typetext "second"
key Escape
[ -f "$HOMEDIR/notes.txt" ] || fail "the editor did not write notes.txt"
[ "$(cat "$HOMEDIR/notes.txt"; echo x)" = $'first line\nsecondx' ] ||
  fail "notes.txt holds: $(od -c "$HOMEDIR/notes.txt" | head -3)"
saved=$(shot 01-saved)
[ "$(inkrows "$saved")" = 1 ] || fail "expected only the save row after Escape"

command "cat expect.txt"
compared=$(shot 02-save-row-compared)
rowsame "$compared" 0 "$compared" 2 || fail "the save row does not read 'saved $fullpath'"

command "cat notes.txt"
rows=$(inkrows "$(shot 03-cat)")
[ "$rows" = 6 ] || fail "cat did not show the two lines (rows $rows)"

command "del notes.txt"
[ ! -e "$HOMEDIR/notes.txt" ] || fail "del left notes.txt"
grep -qF "$fullpath" "$WORK/out.log" || fail "del did not report its path on standard output"
rows=$(inkrows "$(shot 04-del)")
[ "$rows" = 7 ] || fail "del printed into the console (rows $rows)"

command "ee boot.ini"
rows=$(inkrows "$(shot 05-ee-boot)")
[ "$rows" = 9 ] || fail "ee boot.ini was not refused with one row (rows $rows)"
key Escape
[ "$(sha256sum "$HOMEDIR/boot.ini")" = "$boot_before" ] || fail "boot.ini changed"

command "showmarker.shell"
app=$(shot 06-script-app)
rows=$(inkrows "$app")
[ "$rows" = 11 ] || fail "the script app did not print one row (rows $rows)"
rowsame "$saved" 0 "$app" 0 || fail "the console scrolled: more rows than expected"
kill -0 "$GAMEPID" 2>/dev/null || fail "the game ended"
echo "PASS files"
