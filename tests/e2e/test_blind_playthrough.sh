#!/usr/bin/env bash
# The whole story played by ear, as a player who cannot see the screen plays it: the test never
# looks at the window. It hears the game through a real speech-dispatcher (the voice writes what
# it is told into a file) and takes everything from there: the files the home directory holds,
# the site to open next, the proxy codes, spelled out letter by letter, to write into
# proxies.host with the editor, and the way out of the credits.
# KELVORA_LANG=CODE plays it in that language: every text the test waits for is that language's
# own, looked up in po/CODE.po; site names and codes are the same in every language.
source "$(dirname "$0")/lib.sh"
e2e_init "blind_playthrough${KELVORA_LANG:+_$KELVORA_LANG}"
start_speechd

CATALOGUE=""
if [ -n "${KELVORA_LANG:-}" ]; then
  [ -f "$BUILD/game/lang/$KELVORA_LANG/kelvora.mo" ] || fail "no catalogue for $KELVORA_LANG in the build"
  cp -r "$BUILD/game/lang" "$GAME/lang"
  export LC_ALL="" LC_MESSAGES="" LANGUAGE="" LANG="$KELVORA_LANG.UTF-8"
  CATALOGUE="$WORK/catalogue.mo"
  msgfmt --output-file="$CATALOGUE" "$SOURCE/po/$KELVORA_LANG.po" || fail "po/$KELVORA_LANG.po does not compile"
fi
# lookup text|regex MSGID [PLURAL] [-- REGEX...]: the catalogue's words for MSGID (MSGID itself
# in English), without a closing newline. "regex" gives an extended regex for them: the words
# taken literally, placeholder N matching the Nth REGEX given (any text or number without one),
# and with PLURAL every form the language has for a count, one of them.
lookup() {
  python3 - "$CATALOGUE" "$@" <<'PY'
import gettext
import re
import sys

catalogue, kind, msgid, *rest = sys.argv[1:]
plural = rest.pop(0) if rest and rest[0] != "--" else None
args = rest[1:]


class Missing(gettext.NullTranslations):
    def gettext(self, message):
        sys.exit(f"not in the catalogue: {message!r}")

    def ngettext(self, msgid1, msgid2, n):
        return self.gettext(msgid1)


if catalogue:
    with open(catalogue, "rb") as f:
        words = gettext.GNUTranslations(f)
    words.add_fallback(Missing())
else:
    words = gettext.NullTranslations()
if plural is None:
    forms = [words.gettext(msgid)]
else:
    forms = list(dict.fromkeys(words.ngettext(msgid, plural, n) for n in range(200)))
forms = [form.removesuffix("\n") for form in forms]
if kind == "text":
    print(forms[0])
    sys.exit(0)
placeholder = re.compile(r"%(?:([0-9]+)\$)?[-+ #0]*[0-9]*(?:\.[0-9]+)?(?:hh|h|ll|l|z)?([a-zA-Z%])")


def literal(text):
    return re.sub(r"([].[()*+?{}|^$\\])", r"\\\1", text)


def pattern(form):
    out, at, count = [], 0, 0
    for m in placeholder.finditer(form):
        out.append(literal(form[at:m.start()]))
        at = m.end()
        if m.group(2) == "%":
            out.append("%")
            continue
        count += 1
        n = int(m.group(1)) if m.group(1) else count
        if n <= len(args):
            out.append("(" + args[n - 1] + ")")
        else:
            out.append("[0-9]+" if m.group(2) in "diux" else ".*")
    out.append(literal(form[at:]))
    return "".join(out)


print("(" + "|".join(pattern(form) for form in forms) + ")")
PY
}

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

# The texts waited for, in the language played.
STORY=$(lookup text "STORY")
CHOOSING=$(lookup text "Up and Down move, Enter chooses")
WIPE=$(lookup text "WIPE SAVE FILE")
ASKWIPE=$(lookup text "press Enter again to wipe the save, Escape to keep it")
KEYS_RE=$(lookup regex "F2 repeats, F3 reads the screen, F4 spells, Ctrl silences, speech keys off stops the echo of typed keys")
BOOTED_RE=$(lookup regex $'Welcome to Vessix OS\n')
SCROLLED=$(lookup text "scrolled back")
BACK=$(lookup text "back at the prompt")
OPENED_RE=$(lookup regex "%1\$s, %2\$d line" "%1\$s, %2\$d lines" -- 'proxies\.host')
SAVED_RE=$(lookup regex "saved %s" -- '.*proxies\.host')
CLOSED=$(lookup text "page closed, back at the prompt")
# The credits' last row says how to leave them.
LEAVE=$(lookup text $'DEVELOPED By QUARLEN\nART By QUARLEN\nSTORY By QUARLEN\nDESIGN BY QUARLEN\n\nTHANKS FOR PLAYING\nTHE DEMO :D (press esc to exit)' | tail -n 1)

launch --speech
wait_for 60 said "$STORY"
# The title says how to choose on it and, once, which keys speech has.
wait_for 30 said "$CHOOSING"
wait_for 30 heard 0 "^$KEYS_RE"
# The wipe is asked before it is done, and Escape keeps the save.
n=$(spokencount)
key Down
wait_for 30 said "$WIPE" "$n"
n=$(spokencount)
key Return
wait_for 30 said "$ASKWIPE" "$n"
key Escape
n=$(spokencount)
key Up
wait_for 30 said "$STORY" "$n"
# Enter chooses the entry heard last.
n=$(spokencount)
key Return
wait_quiet "$n"
heard "$n" "$BOOTED_RE" || fail "the boot was not heard"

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
wait_for 30 said "$SCROLLED" "$n"
n=$(spokencount)
key End
wait_for 30 said "$BACK" "$n"
mapfile -t sites < <(sitesheard "$start")
[ "${#sites[@]}" -gt 0 ] || fail "the notes named no site"
next=${sites[0]}

# addcode CODE: writes CODE on its own line at the end of proxies.host, by ear.
addcode() {
  ask "ee proxies.host"
  heard "$HEARD" "^$OPENED_RE\$" || fail "the editor did not say what it opened"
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
  wait_for 30 heard "$n" "^$SAVED_RE\$"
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
  wait_for 30 said "$CLOSED" "$n"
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
wait_for 120 said "$LEAVE" "$n"
echo "ending heard: $(spokensince "$n" | grep -vE '^.$' | tr '\n' '/')"
key Escape
wait_exit 20
[ "$STATUS" = 0 ] || fail "leaving the credits exited with $STATUS"
echo "PASS blind playthrough"
