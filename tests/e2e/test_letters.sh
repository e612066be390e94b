#!/usr/bin/env bash
# A player's own file in Russian and Chinese shows its letters, in the terminal (cat) and in the
# editor, never raylib's "?" for a glyph it lacks: each line is drawn unlike a line of as many
# question marks, which is what it would look like without the glyphs. The editor keeps the
# file's bytes.
source "$(dirname "$0")/lib.sh"
e2e_init letters

russian="привет мир"
chinese="你好世界，再见。"
printf '%s\n%s\n%s\n%s\n' "$russian" "?????? ???" "$chinese" "????????" >"$GAME/apps/homedir/letters.txt"
cp "$GAME/apps/homedir/letters.txt" "$WORK/letters.txt"

# rowprint FILE N: the pixels of console row N, as a digest.
rowprint() { convert "$1" -crop "800x24+0+$(($2 * 24))" +repage rgb:- | md5sum | cut -d' ' -f1; }
has_letters() { [ "$(maxchannel "$2" 0 $(($1 * 24)) 800 20)" -gt 128 ]; }
# letters_shown FIRST SHOT: rows FIRST..FIRST+3 hold the file's four lines, and the lines of
# letters are drawn unlike the lines of question marks beneath them.
letters_shown() {
  local first=$1 shot=$2 n
  for n in 0 1 2 3; do has_letters $((first + n)) "$shot" || return 1; done
  [ "$(rowprint "$shot" "$first")" != "$(rowprint "$shot" $((first + 1)))" ] &&
    [ "$(rowprint "$shot" $((first + 2)))" != "$(rowprint "$shot" $((first + 3)))" ]
}

launch
start_story
command clear
command "cat letters.txt"
wait_screen 01-cat 20 letters_shown 1 >/dev/null

command "ee letters.txt"
wait_screen 02-editor 20 letters_shown 0 >/dev/null
# Escape saves: the file is written anew (a new inode, by the atomic write), with the same bytes.
inode=$(stat -c %i "$GAME/apps/homedir/letters.txt")
key Escape
resaved() { [ "$(stat -c %i "$GAME/apps/homedir/letters.txt")" != "$inode" ]; }
wait_for 20 resaved
cmp -s "$GAME/apps/homedir/letters.txt" "$WORK/letters.txt" ||
  fail "the editor changed the file: $(od -c "$GAME/apps/homedir/letters.txt" | head)"

command exit
wait_exit 10
[ "$STATUS" = 0 ] || fail "exit ended with status $STATUS"
echo "letters: PASS"
