#!/usr/bin/env bash
# The whole story played by ear, as a player who cannot see the screen plays it: the test never
# looks at the window. It hears the game through a real speech-dispatcher (the voice writes what
# it is told into a file) and takes everything from there: the files the home directory holds,
# the site to open next, the proxy codes, spelled out letter by letter, to write into
# proxies.host with the editor, and the way out of the credits.
source "$(dirname "$0")/lib.sh"
e2e_init blind_playthrough
start_speechd

# sitesheard N: the site names said after text N, in the order they were first said.
sitesheard() {
  spokensince "$1" | grep -oE '\b[a-z0-9-]+\.(net|org|onion|com)\b' | awk '!seen[$0]++' || true
}
# codesheard N: the codes said letter by letter ("q a z e") after text N, joined up.
codesheard() {
  spokensince "$1" | grep -oE '(^|[^A-Za-z0-9])([a-z0-9] ){3,}[a-z0-9]([^A-Za-z0-9]|$)' |
    tr -cd 'a-z0-9\n' | awk 'NF && !seen[$0]++' || true
}
# heard N PATTERN: true once a text said after text N matches the extended regex PATTERN.
heard() { spokensince "$1" | grep -qE -- "$2"; }
# spelled WORD N: true once the texts said after text N, joined up, hold WORD (one letter each).
spelled() { spokensince "$2" | tr -d '\n' | grep -qF -- "$1"; }

# ask LINE: types a command, lets the game say all it has to say, and sets HEARD to where its
# answer starts in the voice's file.
ask() {
  HEARD=$(spokencount)
  command "$1"
  wait_quiet "$HEARD"
}

launch --speech
wait_for 60 said "STORY"
# The title says how to choose on it and, once, which keys speech has.
wait_for 30 said "Up and Down move, Enter chooses"
wait_for 30 heard 0 '^F2 repeats, F3 reads the screen, F4 spells'
# The wipe is asked before it is done, and Escape keeps the save.
n=$(spokencount)
key Down
wait_for 30 said "WIPE SAVE FILE" "$n"
n=$(spokencount)
key Return
wait_for 30 said "press Enter again to wipe the save, Escape to keep it" "$n"
key Escape
n=$(spokencount)
key Up
wait_for 30 said "STORY" "$n"
# Enter chooses the entry heard last.
n=$(spokencount)
key Return
wait_quiet "$n"
heard "$n" "Welcome to Vessix OS" || fail "the boot was not heard"

# What the home directory holds, and every note in it.
ask "ls"
mapfile -t notes < <(spokensince "$HEARD" | grep -E '^[A-Za-z0-9_.-]+\.txt$')
[ "${#notes[@]}" -gt 0 ] || fail "ls said no text file"
start=$(spokencount)
for note in "${notes[@]}"; do ask "cat $note"; done
# The notes ran past the screen: PgUp says the row it scrolled to and that it is scrolled back,
# End that the view is back at the prompt.
n=$(spokencount)
key Prior
wait_for 30 said "scrolled back" "$n"
n=$(spokencount)
key End
wait_for 30 said "back at the prompt" "$n"
mapfile -t sites < <(sitesheard "$start")
[ "${#sites[@]}" -gt 0 ] || fail "the notes named no site"
next=${sites[0]}

# addcode CODE: writes CODE on its own line at the end of proxies.host, by ear.
addcode() {
  ask "ee proxies.host"
  heard "$HEARD" '^proxies\.host, [0-9]+ lines?$' || fail "the editor did not say what it opened"
  n=$(spokencount)
  typetext "$1"
  # F4 spells the line being typed, so the code is checked before it is kept.
  wait_quiet "$n"
  n=$(spokencount)
  key F4
  wait_for 30 spelled "$1" "$n"
  n=$(spokencount)
  key Return
  wait_for 30 said "$1" "$n"
  n=$(spokencount)
  key Escape
  wait_for 30 heard "$n" '^saved .*proxies\.host$'
}

declare -A visited=() written=()
for ((step = 0; step < 10; step++)); do
  visited[$next]=1
  if [ "$next" = kelvora.onion ]; then break; fi
  ask "browser $next"
  heard "$HEARD" '^404$' && fail "$next answered 404"
  [ $(($(spokencount) - HEARD)) -gt 10 ] || fail "the page of $next was not read"
  echo "read $next: $(($(spokencount) - HEARD)) texts"
  page=$HEARD
  n=$(spokencount)
  key Escape
  wait_for 30 said "page closed, back at the prompt" "$n"
  for code in $(codesheard "$page"); do
    [ -n "${written[$code]:-}" ] && continue
    addcode "$code"
    written[$code]=1
    echo "wrote code $code"
  done
  next=""
  for site in $(sitesheard "$page"); do
    [ -z "${visited[$site]:-}" ] && next=$site && break
  done
  [ -n "$next" ] || fail "no page named a site not yet visited"
done
[ "$next" = kelvora.onion ] || fail "the chain did not lead to its end"

# The last site plays the ending: its words, then the credits, which say how to leave.
n=$(spokencount)
command "browser kelvora.onion"
wait_for 120 heard "$n" 'press esc'
echo "ending heard: $(spokensince "$n" | grep -vE '^.$' | tr '\n' '/')"
key Escape
wait_exit 20
[ "$STATUS" = 0 ] || fail "leaving the credits exited with $STATUS"
echo "PASS blind playthrough"
