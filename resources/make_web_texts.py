#!/usr/bin/env python3
"""Makes the web page's texts from the message catalogs.

Usage: make_web_texts.py OUT.js LANG=CATALOG.po...

OUT.js defines slimmkCatalogs: for each language, its translations by English msgid (a plural
entry by its singular msgid, as a list of its forms) and the catalog's plural rule as a
function of n. The catalog is read as msgfmt reads it: fuzzy, obsolete and untranslated entries
are left out, strings run on over several lines, and C's escapes are read.
"""
import json
import re
import sys

ESCAPES = {"n": "\n", "t": "\t", "r": "\r", "a": "\a", "b": "\b", "f": "\f", "v": "\v",
           '"': '"', "\\": "\\", "'": "'", "?": "?"}


def unescape(text, where):
    """The string's text, its escapes read as C reads them: an octal or hexadecimal one is a
    byte of the catalog's UTF-8."""
    out = bytearray()
    i = 0
    while i < len(text):
        c = text[i]
        if c != "\\":
            out += c.encode("utf-8")
            i += 1
            continue
        if i + 1 >= len(text):
            sys.exit(f"{where}: a string ends in a backslash")
        nxt = text[i + 1]
        if nxt in ESCAPES:
            out += ESCAPES[nxt].encode("ascii")
            i += 2
        elif nxt in "01234567":
            m = re.match(r"[0-7]{1,3}", text[i + 1:])
            out.append(int(m.group(0), 8) & 0xFF)
            i += 1 + len(m.group(0))
        elif nxt == "x" and re.match(r"[0-9a-fA-F]", text[i + 2:i + 3]):
            m = re.match(r"[0-9a-fA-F]{1,2}", text[i + 2:])
            out.append(int(m.group(0), 16))
            i += 2 + len(m.group(0))
        else:
            sys.exit(f"{where}: unknown escape \\{nxt}")
    try:
        return out.decode("utf-8")
    except UnicodeDecodeError:
        sys.exit(f"{where}: a string that is not UTF-8")


def read_catalog(path):
    """(translations, plural rule): msgid, or msgctxt EOT msgid, to msgstr or its forms."""
    entries = []
    entry = None
    fuzzy = False
    field = None

    def finish():
        nonlocal entry, fuzzy, field
        if entry is not None:
            entry["fuzzy"] = fuzzy
            entries.append(entry)
        entry = None
        fuzzy = False
        field = None

    with open(path, encoding="utf-8") as f:
        for number, raw in enumerate(f, 1):
            where = f"{path}:{number}"
            line = raw.strip()
            if not line:
                continue
            if line.startswith("#"):
                # A comment after an entry's strings begins the next entry.
                if entry is not None and field is not None:
                    finish()
                if line.startswith("#,") and "fuzzy" in [w.strip() for w in line[2:].split(",")]:
                    fuzzy = True
                # Obsolete entries (#~) and every other comment are no part of the catalog.
                continue
            m = re.fullmatch(r'(msgctxt|msgid|msgid_plural|msgstr(?:\[(\d+)\])?)\s+"(.*)"', line)
            if m:
                keyword = m.group(1).split("[")[0]
                if keyword in ("msgctxt", "msgid") and entry is not None and (
                        "msgstr" in entry or keyword in entry):
                    finish()
                if entry is None:
                    entry = {}
                if keyword == "msgstr" and m.group(2) is not None:
                    entry.setdefault("forms", {})
                    field = ("forms", int(m.group(2)))
                    entry["forms"][field[1]] = unescape(m.group(3), where)
                    entry["msgstr"] = None
                else:
                    field = (keyword, None)
                    entry[keyword] = unescape(m.group(3), where)
                continue
            m = re.fullmatch(r'"(.*)"', line)
            if m and entry is not None and field is not None:
                text = unescape(m.group(1), where)
                if field[0] == "forms":
                    entry["forms"][field[1]] += text
                else:
                    entry[field[0]] += text
                continue
            sys.exit(f"{where}: cannot read: {line}")
    finish()

    translations = {}
    plural = "0"
    for e in entries:
        if "msgid" not in e:
            sys.exit(f"{path}: an entry without msgid")
        if e["msgid"] == "" and "msgctxt" not in e:
            m = re.search(r"^Plural-Forms:.*plural=([^;\n]*)", e.get("msgstr") or "", re.M)
            if m:
                plural = m.group(1).strip()
            continue
        if e["fuzzy"]:
            continue
        key = e["msgid"] if "msgctxt" not in e else e["msgctxt"] + "\x04" + e["msgid"]
        if "forms" in e:
            forms = [e["forms"].get(i, "") for i in range(max(e["forms"]) + 1)]
            if all(forms):
                translations[key] = forms
        elif e.get("msgstr"):
            translations[key] = e["msgstr"]
    # The rule is C; the few operators it may use mean the same in JavaScript, where only
    # n and numbers may stand.
    if not re.fullmatch(r"[n0-9\s()?:<>=!&|%]+", plural):
        sys.exit(f"{path}: a plural rule this page cannot take: {plural}")
    return translations, plural


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    lines = ["// Generated by resources/make_web_texts.py from the message catalogs: do not edit.",
             "// eslint-disable-next-line no-unused-vars",
             "var slimmkCatalogs = {"]
    for arg in sys.argv[2:]:
        language, path = arg.split("=", 1)
        translations, plural = read_catalog(path)
        lines += [f"  {json.dumps(language)}: {{",
                  f"    plural: function (n) {{ return Number({plural}); }},",
                  "    messages: " + json.dumps(translations, ensure_ascii=True, indent=None,
                                                sort_keys=True),
                  "  },"]
    lines += ["};", ""]
    content = "\n".join(lines)
    try:
        with open(sys.argv[1], encoding="utf-8") as f:
            if f.read() == content:
                return
    except OSError:
        pass
    with open(sys.argv[1], "w", encoding="utf-8") as f:
        f.write(content)


if __name__ == "__main__":
    main()
