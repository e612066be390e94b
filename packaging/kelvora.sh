#!/bin/sh
# Starts Kelvora from the player's own game folder. The game reads and writes its working
# directory, so every player gets a folder of their own: the shipped, read-only parts (assets,
# installed apps, the web pages) are linked in, the home directory is copied on the first start
# and belongs to the player from then on.
set -eu

fail() {
  echo "kelvora: $*" >&2
  exit 1
}

# The shipped files sit relative to this script, so an unpacked package runs from any root.
self=$(readlink -f "$0")
prefix=${self%/games/kelvora}
[ "$prefix" != "$self" ] || fail "cannot tell where Kelvora is installed from $self"
shipped=$prefix/share/games/kelvora
binary=$prefix/lib/games/kelvora/kelvora
# The package's font link is relative to the installed tree; where that tree is not the system's
# (an unpacked package), the system's copy of the same font stands in.
systemfont=/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf

[ -x "$binary" ] || fail "the game is missing: $binary"
[ -d "$shipped/apps/homedir" ] || fail "the game's files are missing: $shipped"

if [ -z "${DISPLAY:-}" ]; then
  fail "no display (DISPLAY is not set); Kelvora needs a desktop session or an X server"
fi
if command -v xdpyinfo >/dev/null 2>&1 && ! xdpyinfo >/dev/null 2>&1; then
  fail "no display (cannot reach $DISPLAY); Kelvora needs a desktop session or an X server"
fi

[ -n "${HOME:-}" ] || fail "cannot make the game folder: HOME is not set"
data=${XDG_DATA_HOME:-}
case $data in
  /*) ;;
  *) data=$HOME/.local/share ;; # a relative XDG_DATA_HOME is to be ignored
esac
folder=$data/kelvora
mkdir -p "$folder/apps" "$folder/assets" 2>/dev/null && [ -w "$folder" ] && [ -w "$folder/apps" ] ||
  fail "cannot make the game folder $folder"

# link_shipped FROM TO: a link in TO for every entry of FROM but the home directory. An entry the
# player made there is theirs and stays; a link to something no longer shipped goes.
link_shipped() {
  for entry in "$1"/*; do
    name=${entry##*/}
    [ "$name" != homedir ] || continue
    [ -e "$entry" ] || [ -L "$entry" ] || continue
    [ ! -e "$2/$name" ] || [ -L "$2/$name" ] || continue
    target=$entry
    [ -e "$target" ] || [ "$name" != Arial.ttf ] || target=$systemfont
    ln -sfn "$target" "$2/$name" 2>/dev/null || fail "cannot link $2/$name"
  done
  for link in "$2"/*; do
    [ -L "$link" ] && [ ! -e "$link" ] && [ ! -e "$1/${link##*/}" ] && [ ! -L "$1/${link##*/}" ] &&
      { rm -f "$link" || fail "cannot remove the stale link $link"; }
  done
  return 0
}
link_shipped "$shipped/assets" "$folder/assets"
link_shipped "$shipped/apps" "$folder/apps"
# The languages (catalogues and translated disks) are the shipped ones, linked whole.
if [ -d "$shipped/lang" ] && { [ -L "$folder/lang" ] || [ ! -e "$folder/lang" ]; }; then
  ln -sfn "$shipped/lang" "$folder/lang" 2>/dev/null || fail "cannot link $folder/lang"
fi

# The home directory is copied whole into a temporary name first, so a start that is cut short
# never leaves half a home directory that later starts would take for the player's.
home=$folder/apps/homedir
if [ ! -e "$home" ] && [ ! -L "$home" ]; then
  partial=$folder/apps/.homedir.new
  rm -rf "$partial"
  cp -R "$shipped/apps/homedir" "$partial" 2>/dev/null || fail "cannot copy the home directory into $folder"
  # -T: should another start have made the home directory meanwhile, keep that one whole.
  if ! mv -T "$partial" "$home" 2>/dev/null; then
    rm -rf "$partial"
    [ -d "$home" ] || fail "cannot copy the home directory into $folder"
  fi
fi

# boot.ini is the system file the boot checks against the digest built into this game: when a
# newer package ships a different one, the player's copy must follow, or the game boots infected.
# A stamp remembers which shipped boot.ini the folder has seen last.
stamp=$folder/.shipped-boot-digest
digest=$(sha256sum <"$shipped/apps/homedir/boot.ini") || fail "cannot read the shipped boot.ini"
digest=${digest%% *}
seen=$(cat "$stamp" 2>/dev/null || true)
if [ "$seen" != "$digest" ]; then
  { cp "$shipped/apps/homedir/boot.ini" "$home/.boot.ini.new" &&
    mv -f "$home/.boot.ini.new" "$home/boot.ini" &&
    echo "$digest" >"$stamp.new" && mv -f "$stamp.new" "$stamp"; } 2>/dev/null ||
    fail "cannot update boot.ini in $home"
fi

cd "$folder" || fail "cannot enter the game folder $folder"
# The player's own switches (--speech) go to the game unchanged.
exec "$binary" "$@"
