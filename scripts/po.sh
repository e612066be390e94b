#!/usr/bin/env bash
# The game's catalogues (po/):
#   scripts/po.sh pot             extracts po/kelvora.pot from src/ with xgettext
#   scripts/po.sh update          pot, then merges it into every po/<code>.po (msgmerge)
#   scripts/po.sh check [CODE..]  every po/<code>.po present (or the ones named) passes
#                                 msgfmt --check with no untranslated or fuzzy entry
#   scripts/po.sh compile PO MO   one catalogue compiled as the build does it
#   scripts/po.sh readme CODE OUT the Windows folder's README.txt in CODE
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
# PO_DIR: another folder of catalogues (the tests use it).
po="${PO_DIR:-$root/po}"

pot() {
  mkdir -p "$po"
  local sources
  # Sorted, so the template only changes when the texts do.
  sources=$(cd "$root/src" && find . -name '*.cpp' -o -name '*.h' | sed 's|^\./||' | LC_ALL=C sort)
  # shellcheck disable=SC2086
  (cd "$root/src" && xgettext --language=C++ --from-code=UTF-8 --output="$po/kelvora.pot.new" \
    --keyword= --keyword=tr:1 --keyword=N_:1 --keyword=trf:1 --flag=trf:1:c-format \
    --keyword=trn:1,2 --flag=trn:1:c-format --flag=trn:2:c-format \
    --add-comments=TRANSLATORS: --sort-by-file --package-name=Kelvora \
    --package-version="$(sed -n 's/^project(kelvora VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")" \
    --msgid-bugs-address= --copyright-holder="Quarlen" $sources 2>&1 | grep -v -e "msgid-bugs-address" -e "Makevars" -e "MSGID_BUGS_ADDRESS" -e "specify an --msgid" || true)
  # The menu entry's words, and the manual page's summary (from its NAME line).
  local extra
  extra=$(mktemp -d)
  mkdir -p "$extra/packaging"
  {
    echo '/* TRANSLATORS: the manual page'"'"'s one-line summary (man kelvora, whatis, apropos). */'
    printf 'N_("%s")\n' "$(mansummary)"
  } >"$extra/packaging/kelvora.6"
  (cd "$root" && xgettext --join-existing --language=Desktop --from-code=UTF-8 \
    --output="$po/kelvora.pot.new" packaging/kelvora.desktop)
  (cd "$extra" && xgettext --join-existing --language=C --keyword= --keyword=N_:1 \
    --add-comments=TRANSLATORS: --output="$po/kelvora.pot.new" packaging/kelvora.6)
  # The Windows folder's read-me, a paragraph an entry, after its heading (the game's name).
  mkdir -p "$extra/packaging/windows"
  {
    echo '/* TRANSLATORS: a paragraph of README.txt in the Windows zip, wrapped at 96 columns'
    echo '   when written; file and folder names, kelvora.exe and %LOCALAPPDATA% stay as they are,'
    echo '   and Windows'"'"' own words in quotes are those of a Windows in your language. */'
    readme_paragraphs | sed 's/\\/\\\\/g; s/"/\\"/g; s/^/NC_("Windows README.txt", "/; s/$/")/'
  } >"$extra/packaging/windows/README.txt"
  (cd "$extra" && xgettext --join-existing --language=C --keyword= --keyword=NC_:1c,2 \
    --flag=NC_:2:no-c-format --add-comments=TRANSLATORS: --output="$po/kelvora.pot.new" \
    packaging/windows/README.txt)
  # The web page's own words, from its script: the page's other lines are left blank, so that the
  # references keep the page's line numbers.
  mkdir -p "$extra/packaging/web"
  awk '/<script>/ { inside = 1; print ""; next } /<\/script>/ { inside = 0 } { print inside ? $0 : "" }' \
    "$root/packaging/web/index.html" >"$extra/packaging/web/index.html"
  (cd "$extra" && xgettext --join-existing --language=JavaScript --from-code=UTF-8 --keyword= \
    --keyword=_:1 --keyword=N_:1 --add-comments=TRANSLATORS: --output="$po/kelvora.pot.new" \
    packaging/web/index.html)
  rm -rf "$extra"
  # The creation date, and lines moving in the sources, would change the template at every run.
  if [ -f "$po/kelvora.pot" ] &&
    diff -q <(grep -v -e '^"POT-Creation-Date' -e '^#:' "$po/kelvora.pot") \
      <(grep -v -e '^"POT-Creation-Date' -e '^#:' "$po/kelvora.pot.new") >/dev/null; then
    rm "$po/kelvora.pot.new"
  else
    mv "$po/kelvora.pot.new" "$po/kelvora.pot"
  fi
}

# The manual page's summary: what follows "kelvora \-" on the line after .SH NAME.
mansummary() {
  sed -n '/^\.SH NAME/{n;s/^kelvora \\- //p;q}' "$root/packaging/kelvora.6"
}

# The paragraphs of the Windows read-me after its heading, one a line.
readme_paragraphs() {
  awk 'BEGIN { RS = "" } NR > 1 { gsub(/\n/, " "); print }' "$root/packaging/windows/README.txt"
}

# The languages with a catalogue, as msgfmt --desktop reads them from a LINGUAS file.
linguas_dir() {
  local dir
  dir=$(mktemp -d)
  for f in "$po"/*.po; do
    [ -e "$f" ] || continue
    cp "$f" "$dir/"
    basename "$f" .po >>"$dir/LINGUAS"
  done
  touch "$dir/LINGUAS"
  echo "$dir"
}

check_one() {
  local file=$1 stats
  msgfmt --check --output-file=/dev/null "$file" || return 1
  stats=$(LC_ALL=C msgfmt --check --statistics --output-file=/dev/null "$file" 2>&1)
  if echo "$stats" | grep -Eq 'fuzzy|untranslated'; then
    echo "po: $file is not complete: $stats" >&2
    return 1
  fi
  echo "po: $file: $stats"
}

case "${1:-}" in
  pot) pot ;;
  update)
    pot
    for f in "$po"/*.po; do
      [ -e "$f" ] || continue
      msgmerge --quiet --update --backup=none "$f" "$po/kelvora.pot"
    done
    ;;
  check)
    shift
    status=0
    files=()
    if [ $# -gt 0 ]; then
      for code in "$@"; do files+=("$po/$code.po"); done
    else
      for f in "$po"/*.po; do [ -e "$f" ] && files+=("$f"); done
    fi
    [ ${#files[@]} -gt 0 ] || echo "po: no translations in $po yet"
    for f in "${files[@]}"; do check_one "$f" || status=1; done
    exit $status
    ;;
  desktop)
    # The menu entry with every language's Name, GenericName, Comment and Keywords.
    dir=$(linguas_dir)
    msgfmt --desktop --template="$root/packaging/kelvora.desktop" -d "$dir" -o "$2"
    rm -rf "$dir"
    ;;
  man)
    # The manual page in CODE: the English page with its summary translated (man's own
    # words stay English, as the page's body does), to OUT; nothing when there is no summary.
    summary=$(mansummary)
    own=$(msggrep --no-wrap -K -F -e "$summary" "$po/$2.po" | sed -n 's/^msgstr "\(.*\)"$/\1/p' | tail -n1)
    [ -n "$own" ] || exit 0
    mkdir -p "$(dirname "$3")"
    own=$(printf '%s' "$own" | sed 's/[&|\\]/\\&/g')
    sed "/^\.SH NAME/{n;s|^kelvora \\\\- .*|kelvora \\\\- $own|}" "$root/packaging/kelvora.6" >"$3"
    ;;
  readme)
    # The heading as it is, then each paragraph's translation wrapped at 96 columns; fails when
    # one is missing.
    {
      awk 'BEGIN { RS = "" } NR == 1 { print; exit }' "$root/packaging/windows/README.txt"
      readme_paragraphs | awk -v po="$po/$2.po" '
        function unquote(s) {
          s = substr(s, index(s, "\"") + 1)
          s = substr(s, 1, length(s) - 1)
          gsub(/\\"/, "\"", s)
          gsub(/\\\\/, "\\", s)
          return s
        }
        BEGIN {
          cmd = "msggrep --no-wrap -J -F -e \"Windows README.txt\" \"" po "\""
          while ((cmd | getline line) > 0) {
            if (line ~ /^msgid "/) id = unquote(line)
            else if (line ~ /^msgstr "/) own[id] = unquote(line)
          }
          close(cmd)
        }
        {
          if (own[$0] == "") { print "po: no translation in " po " of: " $0 > "/dev/stderr"; exit 1 }
          print ""
          print own[$0]
        }'
    } | perl -CSD "$root/scripts/wrap.pl" >"$3.tmp" || {
      rm -f "$3.tmp"
      exit 1
    }
    mv "$3.tmp" "$3"
    ;;
  compile)
    # msgfmt names the file and line of anything wrong; a fuzzy entry is left out, as gettext does.
    mkdir -p "$(dirname "$3")"
    msgfmt --check --output-file="$3.tmp" "$2"
    mv "$3.tmp" "$3"
    ;;
  *)
    echo "usage: scripts/po.sh pot|update|check [CODE...]|compile PO MO|desktop OUT|man CODE OUT|readme CODE OUT" >&2
    exit 2
    ;;
esac
