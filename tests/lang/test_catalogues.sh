#!/usr/bin/env bash
# The catalogues as gettext's tools see them: every po/<code>.po there is passes msgfmt --check
# (placeholders kept, header whole) with no untranslated or fuzzy entry; the template is the one
# the sources give; a catalogue with a broken line fails to compile, naming its file and line.
set -euo pipefail
source_dir=${KELVORA_SOURCE:?}
po="$source_dir/scripts/po.sh"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

bash "$po" check || fail "a catalogue is incomplete or broken (see above)"

# A translation that drops or changes a placeholder is refused.
cat >"$tmp/lost.po" <<'PO'
msgid ""
msgstr ""
"Content-Type: text/plain; charset=UTF-8\n"

#, c-format
msgid "saved %s\n"
msgstr "gespeichert\n"
PO
if bash "$po" compile "$tmp/lost.po" "$tmp/lost.mo" 2>"$tmp/lost.err"; then
  fail "a translation without its placeholder compiled"
fi

# An untranslated entry, or a fuzzy one, makes a catalogue incomplete.
mkdir -p "$tmp/po"
sed 's/^msgstr "gespeichert\\n"/msgstr ""/' "$tmp/lost.po" >"$tmp/po/xx.po"
if out=$(PO_DIR="$tmp/po" bash "$po" check 2>&1); then
  fail "a catalogue with an untranslated entry passed the check"
fi
echo "$out" | grep -q "not complete" || fail "an untranslated entry was not named: $out"
sed 's/^msgstr "gespeichert\\n"/msgstr "gespeichert %s\\n"/; s/^#, c-format/#, fuzzy, c-format/' \
  "$tmp/lost.po" >"$tmp/po/xx.po"
if PO_DIR="$tmp/po" bash "$po" check >/dev/null 2>&1; then
  fail "a catalogue with a fuzzy entry passed the check"
fi

# A broken line: msgfmt's message names the file and the line.
if bash "$po" compile "$source_dir/tests/lang/broken.po.in" "$tmp/broken.mo" 2>"$tmp/broken.err"; then
  fail "a broken catalogue compiled"
fi
grep -q "broken.po.in:9" "$tmp/broken.err" || fail "the error does not name the line: $(cat "$tmp/broken.err")"
[ ! -e "$tmp/broken.mo" ] || fail "a broken catalogue left a compiled file"

# The template holds the sources' texts (scripts/po.sh pot leaves it unchanged); where in the
# sources they stand may move without the template following.
cp "$source_dir/po/kelvora.pot" "$tmp/kept.pot"
if ! (cd "$source_dir" && PO_DIR="$tmp/potcheck" bash "$po" pot) || \
  ! diff -q <(grep -v -e '^"POT-Creation-Date' -e '^#:' "$tmp/kept.pot") \
    <(grep -v -e '^"POT-Creation-Date' -e '^#:' "$tmp/potcheck/kelvora.pot") >/dev/null; then
  fail "po/kelvora.pot is out of date: run scripts/po.sh update"
fi
# The Windows read-me in every language: each paragraph translated, the heading kept, no row
# wider than 96 columns (a Chinese or Japanese character takes two).
for f in "$source_dir"/po/*.po; do
  code=$(basename "$f" .po)
  bash "$po" readme "$code" "$tmp/README-$code.txt" || fail "no whole read-me in $code"
  [ "$(head -n2 "$tmp/README-$code.txt")" = "$(head -n2 "$source_dir/packaging/windows/README.txt")" ] ||
    fail "the read-me's heading changed in $code"
  [ "$(grep -c '^$' "$tmp/README-$code.txt")" = "$(grep -c '^$' "$source_dir/packaging/windows/README.txt")" ] ||
    fail "the read-me in $code has not the English one's paragraphs"
  wide=$(perl -CSD -ne 'chomp; my $w = 0; $w += /[\p{EA=W}\p{EA=F}]/ ? 2 : 1 for split //; print "$.: $_\n" if $w > 96' \
    "$tmp/README-$code.txt")
  [ -z "$wide" ] || fail "rows of the $code read-me wider than 96 columns: $wide"
done
# A paragraph without its translation fails, naming it.
mkdir -p "$tmp/po2"
awk '/^msgctxt "Windows README.txt"/ { skip = 1 } skip && /^$/ { skip = 0; next } !skip' \
  "$source_dir/po/de.po" >"$tmp/po2/de.po"
if PO_DIR="$tmp/po2" bash "$po" readme de "$tmp/none.txt" 2>"$tmp/none.err"; then
  fail "a read-me without its translations was written"
fi
grep -q "no translation" "$tmp/none.err" || fail "the missing paragraph was not named: $(cat "$tmp/none.err")"
[ ! -e "$tmp/none.txt" ] && [ ! -e "$tmp/none.txt.tmp" ] || fail "a failed read-me left a file"

echo "PASS catalogues"
