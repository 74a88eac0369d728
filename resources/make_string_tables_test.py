#!/usr/bin/env python3
"""make_string_tables.py reads a catalog as msgfmt compiles it: each catalog here is compiled by
msgfmt and read back with Python's gettext, and the two must hold the same translations.

Usage: make_string_tables_test.py [CATALOG.po...] (the project's catalogs; a fixture is always
checked too). Needs msgfmt (package gettext).
"""
import gettext
import os
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_string_tables  # noqa: E402

# Every form of entry a translator's tools leave in a catalog.
FIXTURE = r'''# A catalog with every form of entry.
msgid ""
msgstr ""
"Content-Type: text/plain; charset=UTF-8\n"
"Plural-Forms: nplurals=1; plural=0;\n"

msgid "Plain"
msgstr "Schlicht"

# A translator's comment, then a flag that is not fuzzy.
#, c-format
msgid "Cannot open file %s"
msgstr "Datei %s kann nicht geöffnet werden"

#, fuzzy
msgid "Guessed"
msgstr "Geraten"

#, c-format, fuzzy
#| msgid "Old text"
msgid "Guessed again"
msgstr "Wieder geraten"

msgid "Untranslated"
msgstr ""

#~ msgid "Obsolete"
#~ msgstr "Veraltet"

msgid ""
"Split over "
"lines"
msgstr ""
"Über Zeilen "
"verteilt"

msgid "Escapes \"quoted\"\ttab\\back"
msgstr "Zeichen \"zitiert\"\tTab\\zurück\101\x42"

msgid "Done.\n\nSave the page?"
msgstr "Fertig.\n\nSpeichern?"

msgctxt "menu"
msgid "Plain"
msgstr "Im Menü"

msgid "One file"
msgid_plural "Many files"
msgstr[0] "Dateien"
'''


def compiled(path):
    """msgid -> msgstr of the catalog as msgfmt compiles it: no context, no plural forms."""
    with tempfile.TemporaryDirectory() as folder:
        mo = os.path.join(folder, "out.mo")
        subprocess.run(["msgfmt", "-o", mo, path], check=True)
        with open(mo, "rb") as f:
            catalog = gettext.GNUTranslations(f)._catalog
    entries = {}
    for key, value in catalog.items():
        if isinstance(key, tuple):  # a plural form: the first goes under its msgid
            if key[1] == 0:
                entries[key[0]] = value
            continue
        if key and "\x04" not in key:
            entries[key] = value
    return entries


class ReadCatalog(unittest.TestCase):
    catalogs = []

    def test_fixture_reads_as_msgfmt_compiles_it(self):
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, "de.po")
            with open(path, "w", encoding="utf-8") as f:
                f.write(FIXTURE)
            entries = make_string_tables.read_catalog(path)
            self.assertEqual(entries, compiled(path))
        # What msgfmt leaves out is left out, and what it reads is read whole.
        self.assertNotIn("Guessed", entries)
        self.assertNotIn("Guessed again", entries)
        self.assertNotIn("Obsolete", entries)
        self.assertNotIn("Untranslated", entries)
        self.assertEqual(entries["Plain"], "Schlicht")
        self.assertEqual(entries["Split over lines"], "Über Zeilen verteilt")
        self.assertEqual(entries["Escapes \"quoted\"\ttab\\back"],
                         "Zeichen \"zitiert\"\tTab\\zurückAB")

    def test_project_catalogs_read_as_msgfmt_compiles_them(self):
        for path in self.catalogs:
            with self.subTest(catalog=path):
                self.assertEqual(make_string_tables.read_catalog(path), compiled(path))


if __name__ == "__main__":
    ReadCatalog.catalogs = sys.argv[1:]
    unittest.main(argv=sys.argv[:1])
