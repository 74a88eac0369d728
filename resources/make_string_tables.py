#!/usr/bin/env python3
"""Makes the Windows program's string tables from its list of texts and the message catalogs.

Usage: make_string_tables.py TEXTS.def OUT.rc OUT.h LANG=CATALOG.po...

OUT.rc holds one STRINGTABLE per language (English from the list itself); OUT.h names each
text's number for the code. Line breaks become CR LF, as the system's boxes show them.
"""
import re
import sys

# The language of each catalog, as the resource compiler names it. A catalog of another
# language needs its line here.
LANGUAGES = {
    "ja": "LANG_JAPANESE, SUBLANG_DEFAULT",
    "de": "LANG_GERMAN, SUBLANG_GERMAN",
    "fr": "LANG_FRENCH, SUBLANG_FRENCH",
    "es": "LANG_SPANISH, SUBLANG_SPANISH_MODERN",
    "it": "LANG_ITALIAN, SUBLANG_ITALIAN",
    "ko": "LANG_KOREAN, SUBLANG_KOREAN",
    "pt_BR": "LANG_PORTUGUESE, SUBLANG_PORTUGUESE_BRAZILIAN",
    "zh_CN": "LANG_CHINESE, SUBLANG_CHINESE_SIMPLIFIED",
    "zh_TW": "LANG_CHINESE, SUBLANG_CHINESE_TRADITIONAL",
}


# The escapes of a C string, as msgfmt reads them in a catalog.
SIMPLE_ESCAPES = {"n": "\n", "t": "\t", "r": "\r", "a": "\a", "b": "\b", "f": "\f",
                  "v": "\v", '"': '"', "\\": "\\", "?": "?", "'": "'"}


def unescape(text):
    out = []
    i = 0
    while i < len(text):
        c = text[i]
        if c != "\\" or i + 1 == len(text):
            out.append(c)
            i += 1
            continue
        nxt = text[i + 1]
        if nxt in SIMPLE_ESCAPES:
            out.append(SIMPLE_ESCAPES[nxt])
            i += 2
        elif nxt in "01234567":
            m = re.match(r"[0-7]{1,3}", text[i + 1:])
            out.append(chr(int(m.group(0), 8)))
            i += 1 + len(m.group(0))
        elif nxt == "x" and re.match(r"[0-9A-Fa-f]", text[i + 2:i + 3]):
            m = re.match(r"[0-9A-Fa-f]+", text[i + 2:])
            out.append(chr(int(m.group(0), 16)))
            i += 2 + len(m.group(0))
        else:
            out.append("\\" + nxt)
            i += 2
    return "".join(out)


def read_texts(path):
    texts = []
    for line in open(path, encoding="utf-8"):
        line = line.strip()
        if not line or line.startswith("#"):
            continue
        m = re.fullmatch(r'(k\w+)\s+(\d+)\s+"(.*)"', line)
        if not m:
            sys.exit(f"{path}: cannot read: {line}")
        texts.append((m.group(1), int(m.group(2)), unescape(m.group(3))))
    return texts


def read_catalog(path):
    """msgid -> msgstr of every entry that msgfmt would compile: translated (a msgstr that is
    not empty), not marked fuzzy, not obsolete ("#~"), without a context (msgctxt), the header
    left out. A plural entry gives its first form."""
    entries = {}
    entry = {}
    flags = set()
    key = None

    def finish():
        nonlocal entry, flags, key
        msgid = entry.get("msgid")
        msgstr = entry.get("msgstr", entry.get("msgstr[0]"))
        if msgid and msgstr and "fuzzy" not in flags and "msgctxt" not in entry:
            entries[msgid] = msgstr
        entry, flags, key = {}, set(), None

    with open(path, encoding="utf-8") as catalog:
        for number, raw in enumerate(catalog, 1):
            line = raw.strip()
            if not line:
                continue
            if line.startswith("#"):
                # A comment begins the next entry; an obsolete entry is a comment throughout.
                if key is not None and key.startswith("msgstr"):
                    finish()
                if line.startswith("#,"):
                    flags.update(f.strip() for f in line[2:].split(","))
                continue
            m = re.fullmatch(r'(msgctxt|msgid|msgid_plural|msgstr(?:\[\d+\])?)\s+"(.*)"', line)
            if m:
                if m.group(1) in ("msgctxt", "msgid") and key is not None and key.startswith(
                        "msgstr"):
                    finish()
                key = m.group(1)
                entry[key] = unescape(m.group(2))
                continue
            m = re.fullmatch(r'"(.*)"', line)
            if m and key is not None:
                entry[key] += unescape(m.group(1))
                continue
            sys.exit(f"{path}:{number}: cannot read: {line}")
    finish()
    return entries


def cpp_string(text):
    out = text.replace("\\", "\\\\").replace('"', '\\"').replace("\n", "\\n")
    return '"' + out + '"'


def rc_string(text):
    text = text.replace("\r\n", "\n").replace("\n", "\r\n")
    out = text.replace("\\", "\\\\").replace('"', '""').replace("\r", "\\r").replace("\n", "\\n")
    return '"' + out + '"'


def main():
    if len(sys.argv) < 4:
        sys.exit(__doc__)
    texts = read_texts(sys.argv[1])
    tables = [("LANG_ENGLISH, SUBLANG_ENGLISH_US", {t[2]: t[2] for t in texts})]
    for arg in sys.argv[4:]:
        language, path = arg.split("=", 1)
        if language not in LANGUAGES:
            sys.exit(f"no resource language for the catalog {path}")
        tables.append((LANGUAGES[language], read_catalog(path)))
    rc = ["// Generated by resources/make_string_tables.py: do not edit.",
          "#pragma code_page(65001)", ""]
    for language, catalog in tables:
        rc += [f"LANGUAGE {language}", "STRINGTABLE", "BEGIN"]
        for name, number, english in texts:
            if english not in catalog:
                sys.exit(f"{english!r} ({name}) has no translation for {language}")
            rc.append(f"  {number}, {rc_string(catalog[english])}")
        rc += ["END", ""]
    header = ["// Generated by resources/make_string_tables.py: do not edit.",
              "#ifndef SLIMMK_RESOURCES_WINDOWS_TEXTS_H_",
              "#define SLIMMK_RESOURCES_WINDOWS_TEXTS_H_",
              "",
              "#include <optional>",
              "#include <string_view>",
              "",
              "namespace slimmk {",
              "",
              "// The Windows program's texts: string resources, one table per language.",
              "enum class TextId : unsigned {"]
    header += [f"  {name} = {number}," for name, number, _ in texts]
    header += ["};", "",
               "// The text whose English (the catalogs' message id) is `english`; nullopt for one",
               "// the program has no text for.",
               "inline std::optional<TextId> TextIdOf(std::string_view english) {",
               "  struct Entry {",
               "    std::string_view english;",
               "    TextId id;",
               "  };",
               "  static constexpr Entry kEntries[] = {"]
    header += [f"      {{{cpp_string(english)}, TextId::{name}}}," for name, _, english in texts]
    header += ["  };",
               "  for (const Entry& entry : kEntries) {",
               "    if (entry.english == english) return entry.id;",
               "  }",
               "  return std::nullopt;",
               "}", "", "}  // namespace slimmk", "",
               "#endif  // SLIMMK_RESOURCES_WINDOWS_TEXTS_H_", ""]
    for path, lines in ((sys.argv[2], rc), (sys.argv[3], header)):
        content = "\n".join(lines)
        try:
            if open(path, encoding="utf-8").read() == content:
                continue
        except OSError:
            pass
        with open(path, "w", encoding="utf-8") as f:
            f.write(content)


if __name__ == "__main__":
    main()
