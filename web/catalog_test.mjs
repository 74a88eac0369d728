// The web page's texts come from the message catalogs: resources/make_web_texts.py reads a
// catalog as msgfmt does (its compiled catalog is the measure), and every text the page's
// script looks up has its Japanese in po/ja.po.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, test } from 'node:test';
import { fileURLToPath } from 'node:url';
import vm from 'node:vm';

const SOURCE_DIR = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'slimmk-catalog-'));
after(() => fs.rmSync(folder, { recursive: true, force: true }));

// The catalogs the generator makes of `catalog`, as the page's script sees them.
function generated(catalog) {
  const out = path.join(folder, 'texts.js');
  execFileSync('python3', [path.join(SOURCE_DIR, 'resources/make_web_texts.py'), out, `xx=${catalog}`]);
  const context = vm.createContext({});
  vm.runInContext(fs.readFileSync(out, 'utf8'), context);
  const { plural, messages } = vm.runInContext('slimmkCatalogs', context).xx;
  // Objects of this realm, to be compared with ours.
  return { plural, messages: JSON.parse(JSON.stringify(messages)) };
}

// msgfmt's compiled catalog, read: each msgid (with its context) to its translation, a plural
// one's forms as a list.
function compiled(catalog) {
  const mo = path.join(folder, 'texts.mo');
  execFileSync('msgfmt', ['-o', mo, catalog]);
  const bytes = fs.readFileSync(mo);
  assert.equal(bytes.readUInt32LE(0), 0x950412de);
  const count = bytes.readUInt32LE(8);
  const string = (table, i) => {
    const length = bytes.readUInt32LE(table + 8 * i);
    const offset = bytes.readUInt32LE(table + 8 * i + 4);
    return bytes.subarray(offset, offset + length).toString('utf8');
  };
  const messages = {};
  for (let i = 0; i < count; i++) {
    const [msgid, plural] = string(bytes.readUInt32LE(12), i).split('\0');
    if (msgid === '') continue;
    const forms = string(bytes.readUInt32LE(16), i).split('\0');
    messages[msgid] = plural === undefined ? forms[0] : forms;
  }
  return messages;
}

// The form gettext itself chooses for each count, through Python's reader of the compiled
// catalog.
function gettextForms(catalog, one, other, counts) {
  const mo = path.join(folder, 'plural.mo');
  execFileSync('msgfmt', ['-o', mo, catalog]);
  const script =
    'import gettext, json, sys\n' +
    't = gettext.GNUTranslations(open(sys.argv[1], "rb"))\n' +
    'print(json.dumps([t.ngettext(sys.argv[2], sys.argv[3], int(n)) for n in sys.argv[4:]]))\n';
  const out = execFileSync('python3', ['-c', script, mo, one, other, ...counts.map(String)]);
  return JSON.parse(out.toString('utf8'));
}

const FIXTURE = String.raw`# What msgfmt reads and what it leaves out.
msgid ""
msgstr ""
"Content-Type: text/plain; charset=UTF-8\n"
"Plural-Forms: nplurals=3; plural=(n==1 ? 0 : n%10>=2 && n%10<=4 && (n%100<10 || "
"n%100>=20) ? 1 : 2);\n"

#, fuzzy
msgid "Fuzzy"
msgstr "Flou"

#, c-format, fuzzy
msgid "Fuzzy too %s"
msgstr "Flou aussi %s"

# A translator's comment.
#: web/slimmk.js:10
#, c-format
msgid ""
"Several "
"lines %s"
msgstr ""
"Plusieurs\n"
"lignes %s"

msgid "Escapes \"quoted\" \\ \t"
msgstr "Échappements \"cités\" \\ \t \101\x42 \303\251 \a\r"

msgid "Untranslated"
msgstr ""

msgctxt "menu"
msgid "Open"
msgstr "Ouvrir (menu)"

msgid "Open"
msgstr "Ouvrir"

msgid "{n} file"
msgid_plural "{n} files"
msgstr[0] "{n} plik"
msgstr[1] "{n} pliki"
msgstr[2] "{n} plików"

#, fuzzy
msgid "{n} fuzzy"
msgid_plural "{n} fuzzies"
msgstr[0] "a"
msgstr[1] "b"
msgstr[2] "c"

#~ msgid "Obsolete"
#~ msgstr "Obsolète"
`;

test('a catalog is read as msgfmt reads it: fuzzy, obsolete, untranslated, lines, escapes', () => {
  const catalog = path.join(folder, 'fixture.po');
  fs.writeFileSync(catalog, FIXTURE);
  const want = compiled(catalog);
  // The fixture has what it is for: each kind of entry msgfmt keeps.
  assert.equal(want['Several lines %s'], 'Plusieurs\nlignes %s');
  assert.equal(want['menu\u0004Open'], 'Ouvrir (menu)');
  assert.equal(want.Fuzzy, undefined);
  assert.deepEqual(generated(catalog).messages, want);
});

test('a plural form is chosen by the catalog\'s rule, as gettext chooses it', () => {
  const catalog = path.join(folder, 'fixture.po');
  fs.writeFileSync(catalog, FIXTURE);
  const counts = [0, 1, 2, 3, 4, 5, 11, 12, 14, 21, 22, 25, 101, 102, 112, 122, 1000, 1002];
  const { plural, messages } = generated(catalog);
  const forms = messages['{n} file'];
  assert.deepEqual(
    counts.map((n) => forms[plural(n)]),
    gettextForms(catalog, '{n} file', '{n} files', counts)
  );
});

test('po/ja.po gives the page what msgfmt gives the terminal program', () => {
  const catalog = path.join(SOURCE_DIR, 'po/ja.po');
  const { plural, messages } = generated(catalog);
  assert.deepEqual(messages, compiled(catalog));
  assert.equal(plural(1), 0);
  assert.equal(plural(2), 0);
});

test('every text the page\'s script looks up has its Japanese in po/ja.po', () => {
  const template = path.join(folder, 'web.pot');
  execFileSync('xgettext', [
    '-L', 'JavaScript', '-k_', '-kN_', '-kngettext:1,2', '--omit-header', '-o', template,
    path.join(SOURCE_DIR, 'web/slimmk.js')
  ]);
  const looked = fs.readFileSync(template, 'utf8');
  // The lookups are found: the page's fixed texts, its messages, its plural ones.
  for (const text of ['msgid "Convert"', 'msgid "Preview of the converted page"', 'msgid_plural "{n} links"']) {
    assert.ok(looked.includes(text), text);
  }
  // msgcmp fails on a msgid that has no translation, or only a fuzzy one.
  execFileSync('msgcmp', [path.join(SOURCE_DIR, 'po/ja.po'), template], { stdio: ['ignore', 'ignore', 'pipe'] });
});
