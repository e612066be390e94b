#!/usr/bin/env bash
# Kills the real save code with SIGKILL at random moments, over and over, while it saves
# save.xml and while it saves an editor file of a few megabytes. After every kill the file must
# be one whole save: the one before the interrupted save, or the interrupted save itself.
set -euo pipefail
driver=${1:?usage: test_durability.sh DRIVER}
kills_wanted=${KELVORA_DURABILITY_KILLS:-200}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
  echo "durability: $*" >&2
  exit 1
}

# Random delay in seconds between lo and hi milliseconds.
delay() { printf '0.%03d' $((RANDOM % ($2 - $1) + $1)); }

run() {
  local kind=$1 lo=$2 hi=$3
  local folder="$work/$kind" last=0 kills=0 midsave=0 tries=0
  "$driver" "$kind" "$folder" 0 1 || fail "$kind: the first save failed"
  while [ "$midsave" -lt "$kills_wanted" ]; do
    tries=$((tries + 1))
    [ "$tries" -le $((kills_wanted * 5)) ] || fail "$kind: only $midsave of $tries kills landed in a save"
    : >"$folder/journal"
    "$driver" "$kind" "$folder" $((last + 1)) &
    local pid=$!
    # The random moment is counted from the first save's start, as the journal shows it: a kill
    # while the program is still starting touches no file and proves nothing.
    while [ ! -s "$folder/journal" ] && kill -0 "$pid" 2>/dev/null; do sleep 0.002; done
    sleep "$(delay "$lo" "$hi")"
    kill -KILL "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    kills=$((kills + 1))
    local started ondisk
    started=$(awk '$1 == "start" { g = $2 } END { print g + 0 }' "$folder/journal")
    ondisk=$("$driver" check "$kind" "$folder") || fail "$kind: kill $kills left a damaged file"
    [ "$ondisk" -ge "$last" ] || fail "$kind: generation $ondisk on disk after $last (older save came back)"
    if [ -n "$(awk '$1 == "start" { s = $2 } $1 == "done" { d = $2 } END { if (s != "" && s != d) print s }' "$folder/journal")" ]; then
      # The kill landed between the start of a save and its end.
      midsave=$((midsave + 1))
      [ "$ondisk" -eq "$started" ] || [ "$ondisk" -eq $((started - 1)) ] ||
        [ "$ondisk" -eq "$last" ] || fail "$kind: generation $ondisk after a kill in save $started"
    fi
    last=$ondisk
  done
  # A kill in the middle of a save may leave that save's temporary file (under a name of its
  # own, which nothing reads); a save after all those kills works and adds none of its own.
  local leftovers after
  leftovers=$(find "$folder" -name '.*.tmp' | wc -l)
  [ "$leftovers" -le "$midsave" ] || fail "$kind: $leftovers temporary files after $midsave kills mid-save"
  "$driver" "$kind" "$folder" $((last + 1)) 1 || fail "$kind: saving after the kills failed"
  after=$(find "$folder" -name '.*.tmp' | wc -l)
  [ "$after" -eq "$leftovers" ] || fail "$kind: a clean save left a temporary file"
  echo "durability: $kind: $kills kills, $midsave in the middle of a save, every file whole"
}

# The wipe rewrites proxies.host and deletes the save: killed at any moment, it leaves the
# proxies file whole, the player's codes or the template, never missing.
wipe() {
  local folder="$work/wipe" tries=0 template
  template=$'--this is an proxies file some websites require an proxy to access\nput proxies here--'
  mkdir -p "$folder/apps/homedir"
  while [ "$tries" -lt "$kills_wanted" ]; do
    tries=$((tries + 1))
    printf 'qaze\nrelay40617kbnvqze\n' >"$folder/apps/homedir/proxies.host"
    echo '<SaveData/>' >"$folder/save.xml"
    "$driver" wipe "$folder" &
    local pid=$!
    sleep "$(delay 1 30)"
    kill -KILL "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    [ -f "$folder/apps/homedir/proxies.host" ] || fail "wipe: kill $tries left no proxies.host"
    local now
    now=$(cat "$folder/apps/homedir/proxies.host")
    [ "$now" = $'qaze\nrelay40617kbnvqze' ] || [ "$now" = "$template" ] ||
      fail "wipe: kill $tries left a damaged proxies.host: $now"
  done
  echo "durability: wipe: $tries kills, proxies.host always whole"
}

# The three run side by side, each in a folder of its own, so one's waits overlap another's work.
pids=()
run save 2 40 &
pids+=($!)
run edit 5 120 &
pids+=($!)
wipe &
pids+=($!)
status=0
for pid in "${pids[@]}"; do wait "$pid" || status=1; done
exit $status
