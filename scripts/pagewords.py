#!/usr/bin/env python3
"""The web page's own words in every language: reads index.html on stdin and writes it with the
translations of its texts (the entries of po/<code>.po that come from the page) in the place of
/*KELVORA_WORDS*/null, as {"de": {"English": "Deutsch", ...}, ...}.
Usage: pagewords.py PO_DIR < index.html > index.html"""
import json
import os
import re
import sys

PAGE = "packaging/web/index.html"
ESCAPES = {"n": "\n", "t": "\t", '"': '"', "\\": "\\"}


def unquote(text):
    return re.sub(r'\\(.)', lambda m: ESCAPES.get(m.group(1), m.group(1)), text[1:-1])


def entries(path):
    """Yields (references, flags, msgid, msgstr) of every entry of a .po file."""
    refs, flags, fields, field = [], [], {}, None
    with open(path, encoding="utf-8") as po:
        for line in list(po) + [""]:
            line = line.strip()
            if not line:
                if "msgid" in fields:
                    yield refs, flags, fields.get("msgid", ""), fields.get("msgstr", "")
                refs, flags, fields, field = [], [], {}, None
            elif line.startswith("#:"):
                refs += line[2:].split()
            elif line.startswith("#,"):
                flags += [f.strip() for f in line[2:].split(",")]
            elif line.startswith("#"):
                continue
            elif line.startswith('"'):
                fields[field] += unquote(line)
            else:
                field, _, value = line.partition(" ")
                fields[field] = unquote(value)


def main():
    podir = sys.argv[1]
    words = {}
    for name in sorted(os.listdir(podir)):
        if not name.endswith(".po"):
            continue
        table = {}
        for refs, flags, msgid, msgstr in entries(os.path.join(podir, name)):
            if msgid and msgstr and "fuzzy" not in flags and any(r.startswith(PAGE + ":") for r in refs):
                table[msgid] = msgstr
        words[name[:-3]] = table
    page = sys.stdin.read()
    marker = "/*KELVORA_WORDS*/null"
    if marker not in page:
        sys.exit("pagewords: no " + marker + " in the page")
    text = json.dumps(words, ensure_ascii=False, separators=(",", ":"), sort_keys=True)
    # Inside a <script>: no "</" may close it early.
    sys.stdout.write(page.replace(marker, text.replace("</", "<\\/")))


main()
