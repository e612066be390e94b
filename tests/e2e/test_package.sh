#!/usr/bin/env bash
# The Debian package: built from this build, clean under lintian, a valid menu entry, and, unpacked
# into a temporary root (never installed), a launcher that an ordinary user starts with a fresh
# HOME: the title, a clean boot, a save in the player's folder, nothing written under the root,
# and a second start that keeps what the player changed.
source "$(dirname "$0")/lib.sh"
e2e_init package
chmod 755 "$WORK" # the player's account must reach the unpacked root inside it

# An account without privileges plays (and runs lintian, which warns about root); a root run of
# the tests lends it the account nobody.
player="$WORK/player"
mkdir -p "$player"
echo 'pcm.!default { type null }' >"$player/.asoundrc"
as_player=()
if [ "$(id -u)" -eq 0 ]; then
  chown -R nobody:nogroup "$player"
  as_player=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
fi

started=$(date +%s)
deb=$(bash "$SOURCE/scripts/package.sh" --build "$BUILD" --out "$WORK/dist" | tail -n1)
[ -f "$deb" ] || fail "no package was built"
echo "package: $(basename "$deb"), $(du -k "$deb" | cut -f1) KiB, packed in $(($(date +%s) - started)) s"
case $(basename "$deb") in
  kelvora_*_"$(dpkg --print-architecture)".deb) ;;
  *) fail "unexpected package name $(basename "$deb")" ;;
esac

"${as_player[@]}" env -i HOME="$player" PATH=/usr/bin:/bin lintian --fail-on error,warning "$deb" \
  >"$WORK/lintian.log" 2>&1 || {
  cat "$WORK/lintian.log" >&2
  fail "lintian reports errors or warnings"
}
echo "lintian: $(cat "$WORK/lintian.log")"

root="$WORK/root"
dpkg-deb -x "$deb" "$root"
desktop-file-validate "$root/usr/share/applications/kelvora.desktop" || fail "the menu entry is not valid"
! readelf -d "$root/usr/lib/games/kelvora/kelvora" | grep -q tinyxml2 ||
  fail "the game links tinyxml2 as a shared library"
listing() { find "$root" -printf '%p %y %s %m %T@\n' | sort; }
listing >"$WORK/root.before"

play() {
  launch_with "${as_player[@]}" env -i HOME="$player" DISPLAY="$DISPLAY" PATH=/usr/bin:/bin \
    "$root/usr/games/kelvora"
}
folder="$player/.local/share/kelvora"
# The title is up once hovering STORY lights it (the pointer is nudged, as raylib only hears moves).
story_lit() {
  mouse 401 271
  mouse 400 270
  [ "$(maxchannel "$(shot "$1")" 300 245 200 60)" -ge 250 ]
}
booted() { grep -qx "$shipped_digest" "$WORK/out.log"; }
# lastwidth FILE: how far right the lowest console row holding more than the cursor reaches.
lastwidth() {
  local r box w x
  for ((r = 24; r >= 0; r--)); do
    box=$(convert "$1" -crop "800x24+0+$((r * 24))" +repage -fill black +opaque white -format %@ info: 2>/dev/null)
    w=${box%%x*}
    x=${box#*+}
    x=${x%%+*}
    if [ "$w" -gt 14 ]; then
      echo $((w + x))
      return
    fi
  done
  echo 0
}
# "playing" is about 75 px wide; "no music files", the answer without the linked music, twice that.
playing() {
  local w
  w=$(lastwidth "$(shot 03-music)")
  [ "$w" -gt 40 ] && [ "$w" -lt 110 ]
}
shipped_digest=$(sha256sum <"$root/usr/share/games/kelvora/apps/homedir/boot.ini" | cut -d' ' -f1)

# --- First start: the title, a clean boot, and exit saves into the player's folder.
play
until_true 20 story_lit 01-title || fail "the title screen's STORY is not shown"
start_story
until_true 20 booted || fail "the boot did not hash the shipped boot.ini"
shot 02-booted >/dev/null
# The shipped assets are reached through the folder's links.
command "mediaplayer play"
until_true 10 playing || fail "mediaplayer play found no music through the player's folder"
# An infected system ignores the keyboard, so exit only works after a clean boot.
command exit
wait_exit 15
status=$STATUS
[ "$status" = 0 ] || fail "exit ended the game with $status"
[ -f "$folder/save.xml" ] || fail "exit wrote no save.xml into $folder"
[ "$(stat -c %U "$folder/save.xml")" = "$(stat -c %U "$player")" ] || fail "save.xml belongs to another user"
[ -f "$folder/apps/homedir/notes.txt" ] && [ ! -L "$folder/apps/homedir" ] ||
  fail "the home directory was not copied into the player's folder"
[ -L "$folder/apps/websites" ] && [ -L "$folder/assets/music" ] || fail "the shipped parts are not linked"
[ -f "$folder/assets/Arial.ttf" ] || fail "the console font does not resolve in the player's folder"

# --- Second start after the player changed a home file: the change stays.
echo "the player's own note" >"$folder/apps/homedir/notes.txt"
[ "$(id -u)" -ne 0 ] || chown nobody:nogroup "$folder/apps/homedir/notes.txt"
play
until_true 20 story_lit 03-title-again || fail "the second start shows no title screen"
start_story
until_true 20 booted || fail "the second start did not boot cleanly"
command exit
wait_exit 15
status=$STATUS
[ "$status" = 0 ] || fail "the second start's exit ended the game with $status"
[ "$(cat "$folder/apps/homedir/notes.txt")" = "the player's own note" ] ||
  fail "the second start overwrote the player's notes.txt"
cmp -s "$folder/apps/homedir/boot.ini" "$root/usr/share/games/kelvora/apps/homedir/boot.ini" ||
  fail "boot.ini in the player's folder is not the shipped one"

listing >"$WORK/root.after"
diff "$WORK/root.before" "$WORK/root.after" >&2 || fail "something was written under the unpacked root"
echo "PASS package"
