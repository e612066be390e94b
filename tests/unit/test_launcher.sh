#!/usr/bin/env bash
# The package's launcher in a temporary folder: a fake installed tree (the shipped disk, assets
# with the package's relative font link, a stand-in game that records where it ran) and a player
# whose folder is made, kept and updated by the launcher's rules.
set -euo pipefail
SOURCE=${KELVORA_SOURCE:?KELVORA_SOURCE must point at the source tree}
t=$(mktemp -d /tmp/kelvora-launcher-XXXXXX)
trap 'rm -rf "$t"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

root="$t/root"
share="$root/usr/share/games/kelvora"
mkdir -p "$root/usr/games" "$root/usr/lib/games/kelvora" "$share/assets/music" "$t/bin" "$t/home"
install -m 755 "$SOURCE/packaging/kelvora.sh" "$root/usr/games/kelvora"
cp -R "$SOURCE/data/apps" "$share/apps"
echo tune >"$share/assets/music/a.mp3"
ln -s ../../../../fonts/truetype/liberation/LiberationSans-Regular.ttf "$share/assets/Arial.ttf"
cat >"$root/usr/lib/games/kelvora/kelvora" <<'EOF'
#!/bin/sh
pwd >"$HOME/ran-in"
echo "$*" >"$HOME/ran-with"
EOF
chmod 755 "$root/usr/lib/games/kelvora/kelvora"
# The display check asks xdpyinfo; this one always finds the display.
printf '#!/bin/sh\nexit 0\n' >"$t/bin/xdpyinfo"
chmod 755 "$t/bin/xdpyinfo"

# start [VAR=VALUE...]: runs the launcher for the player; its status is in $status, stderr in err.
start() {
  status=0
  env -i PATH="$t/bin:/usr/bin:/bin" HOME="$t/home" DISPLAY=:7 "$@" \
    "$root/usr/games/kelvora" 2>"$t/err" || status=$?
}
folder="$t/home/.local/share/kelvora"
home="$folder/apps/homedir"

# --- Refusals: one line, a non-zero status, and no folder made.
for case in "no display|DISPLAY=|no display" "folder under a file|XDG_DATA_HOME=$t/file/data|cannot make"; do
  IFS='|' read -r name setting says <<<"$case"
  touch "$t/file"
  start "$setting"
  [ "$status" -ne 0 ] || fail "$name: the launcher exited 0"
  [ "$(wc -l <"$t/err")" -eq 1 ] && grep -q "$says" "$t/err" || fail "$name: expected one line saying '$says', got: $(cat "$t/err")"
  [ ! -e "$t/home/.local" ] && [ ! -e "$t/home/ran-in" ] || fail "$name: the launcher went on"
done

# --- A half-finished copy from a start that was cut short is not taken for the home directory.
mkdir -p "$folder/apps/.homedir.new"
echo partial >"$folder/apps/.homedir.new/notes.txt"

# --- First start: the home directory copied, the read-only parts linked, the game run in the folder.
start
[ "$status" -eq 0 ] || fail "first start failed: $(cat "$t/err")"
[ "$(cat "$t/home/ran-in")" = "$folder" ] || fail "the game did not run in the player's folder"
diff -r "$share/apps/homedir" "$home" >/dev/null || fail "the home directory is not the shipped one"
[ ! -e "$folder/apps/.homedir.new" ] || fail "the temporary copy was left behind"
for entry in apps/websites apps/sysinfo.shell apps/checkup.shell apps/netpatch.fexe apps/visualizer.lua assets/music; do
  [ "$(readlink "$folder/$entry")" = "$share/$entry" ] || fail "$entry is not linked to the shipped copy"
done
# The package's font link points outside this fake root, so the system's copy stands in.
[ "$(readlink "$folder/assets/Arial.ttf")" = /usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf ] ||
  fail "the font link does not fall back to the system font: $(readlink "$folder/assets/Arial.ttf")"

# --- The player's changes survive later starts, the launcher run from elsewhere through a link.
echo "mine" >"$home/notes.txt"
rm "$home/diary.txt"
echo "my boot" >"$home/boot.ini"
echo "own script" >"$home/mine.txt"
rm "$folder/apps/sysinfo.shell"
echo "the player's own app" >"$folder/apps/sysinfo.shell"
ln -s "$root/usr/games/kelvora" "$t/bin/kelvora-link"
status=0
env -i PATH="$t/bin:/usr/bin:/bin" HOME="$t/home" DISPLAY=:7 "$t/bin/kelvora-link" 2>"$t/err" || status=$?
[ "$status" -eq 0 ] || fail "start through a link failed: $(cat "$t/err")"
[ "$(cat "$home/notes.txt")" = mine ] || fail "a later start overwrote the player's notes.txt"
[ ! -e "$home/diary.txt" ] || fail "a later start brought back a file the player deleted"
[ "$(cat "$home/boot.ini")" = "my boot" ] || fail "boot.ini was replaced though the package ships the same one"
[ "$(cat "$home/mine.txt")" = "own script" ] || fail "the player's own file is gone"
[ ! -L "$folder/apps/sysinfo.shell" ] && [ "$(cat "$folder/apps/sysinfo.shell")" = "the player's own app" ] ||
  fail "the player's own file in apps/ was replaced by a link"

# --- A newer package: another boot.ini, an app added and one dropped.
echo "# tuned for the new release" >>"$share/apps/homedir/boot.ini"
echo "echo new" >"$share/apps/fresh.shell"
rm "$share/apps/checkup.shell"
start
[ "$status" -eq 0 ] || fail "start after an update failed: $(cat "$t/err")"
cmp -s "$share/apps/homedir/boot.ini" "$home/boot.ini" || fail "the newly shipped boot.ini did not replace the old one"
[ "$(cat "$home/notes.txt")" = mine ] || fail "the update overwrote the player's notes.txt"
[ -L "$folder/apps/fresh.shell" ] || fail "a newly shipped app is not linked"
[ ! -e "$folder/apps/checkup.shell" ] && [ ! -L "$folder/apps/checkup.shell" ] || fail "the link to a dropped app stayed"

# --- XDG_DATA_HOME decides where the folder is, unless it is relative (XDG says to ignore that).
rm -rf "$t/home/ran-in"
start XDG_DATA_HOME="$t/xdg"
[ "$(cat "$t/home/ran-in")" = "$t/xdg/kelvora" ] || fail "XDG_DATA_HOME was not followed"
start XDG_DATA_HOME=relative/data
[ "$(cat "$t/home/ran-in")" = "$folder" ] || fail "a relative XDG_DATA_HOME was not ignored"

# --- The command line reaches the game: the menu's "Play with speech" runs kelvora --speech.
env -i PATH="$t/bin:/usr/bin:/bin" HOME="$t/home" DISPLAY=:7 "$root/usr/games/kelvora" --speech \
  2>"$t/err" || fail "start with --speech failed: $(cat "$t/err")"
[ "$(cat "$t/home/ran-with")" = "--speech" ] || fail "--speech did not reach the game"
echo "PASS launcher"
