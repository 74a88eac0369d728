// The web page's choice of what it publishes, in headless Chromium: several files made one page,
// the tree of their folders (checked, unchecked, one folder only, duplicates left out) giving
// the terminal program's page for the same files and options; the tree by keyboard, for a
// screen reader and on a phone; and the browsers' own bookmark files.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';

import {
  NATIVE,
  SAMPLES,
  chooseFile,
  close,
  convert,
  download,
  launch,
  nativePage,
  networkRequests,
  openPage,
  tempDir,
  waitForEnd,
  withoutStamp
} from './browser_driver.mjs';

let launched;
let browser;
before(async () => {
  launched = await launch();
  browser = launched.browser;
});
after(async () => {
  if (launched) await close(launched);
});

const folder = tempDir('choice');
after(() => fs.rmSync(folder, { recursive: true, force: true }));
const sample = (name) => SAMPLES.find((s) => path.basename(s) === name);

// A UTF-8 export with Japanese names, folders three deep, a "/" in a name, an address twice and
// two top-level folders of one name: each of the choice's ways has something to do.
const TRAVEL = path.join(folder, 'travel.htm');
fs.writeFileSync(
  TRAVEL,
  [
    '<!DOCTYPE NETSCAPE-Bookmark-file-1>',
    '<META HTTP-EQUIV="Content-Type" CONTENT="text/html; charset=UTF-8">',
    '<TITLE>Bookmarks</TITLE>',
    '<H1>Bookmarks</H1>',
    '<DL><p>',
    '    <DT><H3>旅行</H3>',
    '    <DL><p>',
    '        <DT><A HREF="https://example.jp/kyoto">京都</A>',
    '        <DT><H3>国内/海外</H3>',
    '        <DL><p>',
    '            <DT><A HREF="https://example.jp/okinawa">沖縄</A>',
    '            <DT><H3>島</H3>',
    '            <DL><p>',
    '                <DT><A HREF="https://example.jp/kyoto">京都 (もう一度)</A>',
    '            </DL><p>',
    '        </DL><p>',
    '    </DL><p>',
    '    <DT><H3>仕事</H3>',
    '    <DL><p>',
    '        <DT><A HREF="https://example.com/report">Report</A>',
    '    </DL><p>',
    '    <DT><H3>旅行</H3>',
    '    <DL><p>',
    '        <DT><A HREF="https://example.jp/nara">奈良</A>',
    '    </DL><p>',
    '</DL><p>',
    ''
  ].join('\r\n')
);
// With it, an export in Shift-JIS and one of Chrome's: encodings that differ, one page in UTF-8.
const SEVERAL = [TRAVEL, sample('netscape4-sjis.htm'), sample('chrome.htm')];

// Waits for the tree of the chosen files' folders.
async function waitForTree(page) {
  await page.waitForFunction(() => document.querySelector('#folder-tree input') || /no folders/.test(document.getElementById('choice-status').textContent), {
    timeout: 60000,
    polling: 50
  });
}

// The tree as it is shown: each folder's PATH, the depth of its list, its label, checked and
// enabled, in order.
function shownTree(page) {
  return page.$$eval('#folder-tree input[type="checkbox"]', (boxes) =>
    boxes.map((box) => {
      let depth = -1;
      for (let e = box; e; e = e.parentElement) if (e.tagName === 'UL') depth++;
      return {
        path: box.getAttribute('data-path'),
        depth,
        label: box.labels[0].textContent,
        checked: box.checked,
        enabled: !box.disabled
      };
    })
  );
}

function boxOf(pathName) {
  return `#folder-tree input[data-path="${pathName.replace(/["\\]/g, '\\$&')}"]`;
}

// Clicks the box of the folder at `pathName`, or its "Only this folder" button.
async function uncheck(page, pathName) {
  await page.click(boxOf(pathName));
}
async function only(page, pathName) {
  await page.$eval(boxOf(pathName), (box) => box.parentElement.querySelector('button.only').click());
}

async function webPage(page, newWindow) {
  const result = await convert(page, { newWindow });
  assert.equal(result.error, '');
  const got = await download(page, () => page.click('#download'));
  return { result, text: withoutStamp(got.bytes).text };
}

describe('several files, one page', () => {
  test('the tree holds every folder of the files in their order, checked, with its links', async () => {
    const opened = await openPage(browser);
    const { page } = opened;
    await chooseFile(page, ...SEVERAL);
    await waitForTree(page);
    const tree = await shownTree(page);
    // 旅行 twice in one place is one choice: its links are added up.
    assert.deepEqual(
      tree.map(({ path: p, depth, label }) => [p, depth, label]),
      [
        ['旅行', 0, '旅行 4 links'],
        ['旅行/国内\\/海外', 1, '国内/海外 2 links'],
        ['旅行/国内\\/海外/島', 2, '島 1 link'],
        ['仕事', 0, '仕事 1 link'],
        ...tree.slice(4).map(({ path: p, depth, label }) => [p, depth, label])
      ]
    );
    // The terminal program's list of the same files, a PATH's folders as one.
    const listed = execFileSync(NATIVE, ['--list-folders', ...SEVERAL], { env: { ...process.env, LC_ALL: 'C.UTF-8' } })
      .toString('utf8')
      .split('\n')
      .filter(Boolean)
      .map((line) => line.trim().split('\t'));
    const links = new Map();
    for (const [p, n] of listed) links.set(p, (links.get(p) || 0) + Number(n));
    assert.deepEqual(
      tree.map((f) => [f.path, Number(f.label.match(/(\d+) links?$/)[1])]),
      [...links]
    );
    assert.ok(tree.every((f) => f.checked && f.enabled));
    assert.match(await page.$eval('#chosen', (e) => e.textContent), /travel\.htm, netscape4-sjis\.htm, chrome\.htm/);
    await opened.context.close();
  });

  // Each case: what is done in the tree, and the terminal program's options for it.
  const cases = [
    { name: 'every folder', act: async () => {}, options: [] },
    {
      name: 'a nested folder and a top-level one unchecked',
      act: async (page) => {
        await uncheck(page, '旅行/国内\\/海外');
        await uncheck(page, '仕事');
      },
      options: ['--exclude=旅行/国内\\/海外', '--exclude=仕事']
    },
    {
      // Only the top-most unchecked folder is left out: the one under it goes with it.
      name: 'a folder unchecked under an unchecked one',
      act: async (page) => {
        await uncheck(page, '旅行/国内\\/海外/島');
        await uncheck(page, '旅行');
      },
      options: ['--exclude=旅行']
    },
    {
      name: 'only one folder, less a folder in it',
      act: async (page) => {
        await uncheck(page, '仕事');
        await only(page, '旅行');
        await uncheck(page, '旅行/国内\\/海外/島');
      },
      options: ['--folder=旅行', '--exclude=旅行/国内\\/海外/島']
    },
    {
      name: 'duplicates left out',
      act: async (page) => {
        await page.click('#no-duplicates');
      },
      options: ['--no-duplicates'],
      leftOut: true
    }
  ];
  for (const c of cases) {
    test(`${c.name}: the terminal program's page with ${c.options.join(' ') || 'no option'}`, async () => {
      const opened = await openPage(browser);
      const { page } = opened;
      await chooseFile(page, ...SEVERAL);
      await waitForTree(page);
      await c.act(page);
      const { result, text } = await webPage(page, true);
      assert.equal(text, withoutStamp(nativePage(SEVERAL, true, 'C.UTF-8', c.options)).text);
      assert.equal(result.encoding, 'UTF-8');
      assert.equal(result.downloadName, 'travel-slim.htm');
      const leftOut = await page.evaluate(() => [
        document.getElementById('duplicates-left-out').textContent,
        document.getElementById('folders-joined').textContent
      ]);
      if (c.leftOut) {
        // The second 京都 and the second 旅行.
        assert.deepEqual(leftOut, ['1', '1']);
        assert.match(result.status, /Left out: 1 duplicate link; 1 folder joined\./);
      } else {
        assert.deepEqual(leftOut, ['0', '0']);
        assert.doesNotMatch(result.status, /Left out/);
      }
      assert.deepEqual(networkRequests(opened.requests), []);
      assert.deepEqual(opened.problems, []);
      await opened.context.close();
    });
  }

  test('a classic export with a folder unchecked is read as a tree, as the terminal program reads it', async () => {
    const opened = await openPage(browser);
    const { page } = opened;
    const favorites = sample('favorites.htm');
    await chooseFile(page, favorites);
    await waitForTree(page);
    const first = (await shownTree(page))[0].path;
    await uncheck(page, first);
    const { result, text } = await webPage(page, false);
    assert.match(result.layout, /^other layout/);
    assert.equal(text, withoutStamp(nativePage(favorites, false, 'C.UTF-8', [`--exclude=${first}`])).text);
    await opened.context.close();
  });

  test('a change to the tree after converting asks for another conversion, and the way back to all', async () => {
    const opened = await openPage(browser);
    const { page } = opened;
    await chooseFile(page, ...SEVERAL);
    await waitForTree(page);
    await webPage(page, false);
    await only(page, '仕事');
    assert.equal(await page.$eval('#download-box', (e) => e.hidden), true);
    assert.match(await page.$eval('#status', (e) => e.textContent), /convert again/);
    assert.deepEqual((await shownTree(page)).map((f) => f.path), ['仕事']);
    assert.match(await page.$eval('#only-text', (e) => e.textContent), /Only the folder 仕事/);
    await page.click('#show-all');
    assert.equal((await shownTree(page)).length > 4, true);
    const { text } = await webPage(page, false);
    assert.equal(text, withoutStamp(nativePage(SEVERAL, false)).text);
    await opened.context.close();
  });

  // A PATH has no way to name a folder without a name, nor what is in it: those stay checked.
  test('a folder without a name, and one in it, cannot be chosen; the others can', async () => {
    const opened = await openPage(browser);
    const { page } = opened;
    const nameless = path.join(folder, 'nameless.htm');
    fs.writeFileSync(
      nameless,
      [
        '<!DOCTYPE NETSCAPE-Bookmark-file-1>',
        '<META CHARSET="UTF-8">',
        '<DL><p>',
        '<DT><H3></H3>',
        '<DL><p><DT><H3>inner</H3><DL><p><DT><A HREF="https://a.example/">a</A></DL><p></DL><p>',
        '<DT><H3>inner</H3>',
        '<DL><p><DT><A HREF="https://b.example/">b</A></DL><p>',
        '</DL><p>',
        ''
      ].join('\r\n')
    );
    await chooseFile(page, nameless);
    await waitForTree(page);
    const shown = await page.$$eval('#folder-tree .folder', (rows) =>
      rows.map((row) => ({
        label: row.querySelector('label').textContent,
        enabled: !row.querySelector('input').disabled,
        only: !!row.querySelector('button.only')
      }))
    );
    assert.deepEqual(shown, [
      { label: ' 1 link', enabled: false, only: false },
      { label: 'inner 1 link', enabled: false, only: false },
      { label: 'inner 1 link', enabled: true, only: true }
    ]);
    await uncheck(page, 'inner');
    const { text } = await webPage(page, false);
    assert.equal(text, withoutStamp(nativePage(nameless, false, 'C.UTF-8', ['--exclude=inner'])).text);
    assert.match(text, /a\.example/);
    assert.doesNotMatch(text, /b\.example/);
    await opened.context.close();
  });

  test('a file that is no export among several is named in the error', async () => {
    const opened = await openPage(browser);
    const { page } = opened;
    const notes = path.join(folder, 'notes.htm');
    fs.writeFileSync(notes, 'just notes\r\n');
    await chooseFile(page, sample('chrome.htm'), notes);
    const result = await convert(page);
    assert.equal(result.error, 'notes.htm: This is not a valid exported favorites file.');
    assert.equal(result.downloadShown, false);
    await opened.context.close();
  });

  test('files dropped at once are converted in their order', async () => {
    const opened = await openPage(browser);
    const { page } = opened;
    const files = [sample('firefox.htm'), sample('safari.htm')];
    const data = files.map((f) => ({ name: path.basename(f), bytes: [...fs.readFileSync(f)] }));
    await page.evaluate((dropped) => {
      const transfer = new DataTransfer();
      for (const f of dropped) transfer.items.add(new File([new Uint8Array(f.bytes)], f.name, { type: 'text/html' }));
      document.getElementById('drop').dispatchEvent(new DragEvent('drop', { dataTransfer: transfer, bubbles: true, cancelable: true }));
    }, data);
    await waitForTree(page);
    const { text } = await webPage(page, false);
    assert.equal(text, withoutStamp(nativePage(files, false)).text);
    await opened.context.close();
  });
});

describe('the tree by keyboard, by screen reader, on a phone', () => {
  test('the keyboard alone unchecks a folder, chooses one folder only and back, and converts', async () => {
    const opened = await openPage(browser);
    const { page } = opened;
    await chooseFile(page, TRAVEL);
    await waitForTree(page);
    await page.focus('#file');
    const active = () => page.evaluate(() => document.activeElement.getAttribute('data-path') || document.activeElement.id || document.activeElement.className);
    // The first folder's box, then its button, then the next folder's box.
    await page.keyboard.press('Tab');
    assert.equal(await active(), '旅行');
    await page.keyboard.press('Tab');
    assert.equal(await active(), 'only');
    await page.keyboard.press('Tab');
    assert.equal(await active(), '旅行/国内\\/海外');
    await page.keyboard.press('Space');
    await page.keyboard.press('Tab');
    assert.equal(await active(), 'only');
    // Under an unchecked folder nothing can be reached: it goes with the folder.
    await page.keyboard.press('Tab');
    assert.equal(await active(), '仕事');
    await page.keyboard.press('Tab');
    await page.keyboard.press('Enter');
    assert.equal(await active(), 'show-all');
    assert.deepEqual((await shownTree(page)).map((f) => f.path), ['仕事']);
    await page.keyboard.press('Enter');
    // Back to all, the focus on the folder that was the only one.
    assert.equal(await active(), '仕事');
    for (let i = 0; i < 20 && (await active()) !== 'convert'; i++) await page.keyboard.press('Tab');
    assert.equal(await active(), 'convert');
    await page.keyboard.press('Enter');
    await waitForEnd(page);
    const got = await download(page, () => page.keyboard.press('Enter'));
    const want = nativePage(TRAVEL, false, 'C.UTF-8', ['--exclude=旅行/国内\\/海外']);
    assert.equal(withoutStamp(got.bytes).text, withoutStamp(want).text);
    await opened.context.close();
  });

  test('each box is named by its folder and count, in nested lists, each button told which folder', async () => {
    const opened = await openPage(browser, { languages: ['ja'] });
    const { page } = opened;
    await chooseFile(page, TRAVEL);
    await waitForTree(page);
    const nested = await page.$eval(boxOf('旅行/国内\\/海外/島'), (box) => {
      const names = [];
      for (let li = box.closest('li'); li; li = li.parentElement.closest('li')) {
        names.push(li.querySelector('input').getAttribute('data-path'));
      }
      return names;
    });
    assert.deepEqual(nested, ['旅行/国内\\/海外/島', '旅行/国内\\/海外', '旅行']);
    const box = await page.accessibility.snapshot({ root: await page.$(boxOf('旅行/国内\\/海外')) });
    assert.equal(box.role, 'checkbox');
    assert.equal(box.name, '国内/海外 リンク 2 個');
    const button = await page.evaluateHandle(
      (selector) => document.querySelector(selector).parentElement.querySelector('button.only'),
      boxOf('仕事')
    );
    const told = await page.accessibility.snapshot({ root: button });
    assert.equal(told.role, 'button');
    assert.equal(told.name, 'このフォルダーだけ');
    assert.equal(told.description, '仕事 リンク 1 個');
    assert.equal(await page.$eval('#no-duplicates', (b) => b.labels[0].textContent), '重複を除く');
    await opened.context.close();
  });

  test('a narrow screen needs no sideways scrolling with the tree shown, however long a name', async () => {
    const opened = await openPage(browser, { width: 360 });
    const { page } = opened;
    const long = path.join(folder, 'long.htm');
    const name = 'とても長い名前のフォルダー'.repeat(8) + 'x'.repeat(80);
    fs.writeFileSync(
      long,
      `<!DOCTYPE NETSCAPE-Bookmark-file-1>\r\n<META CHARSET="UTF-8">\r\n<DL><p>\r\n<DT><H3>${name}</H3>\r\n<DL><p>\r\n<DT><H3>${name}</H3>\r\n<DL><p>\r\n<DT><A HREF="https://example.org/">x</A>\r\n</DL><p>\r\n</DL><p>\r\n</DL><p>\r\n`
    );
    await chooseFile(page, long, TRAVEL);
    await waitForTree(page);
    assert.ok(await page.evaluate(() => document.documentElement.scrollWidth <= window.innerWidth));
    await only(page, name);
    assert.ok(await page.evaluate(() => document.documentElement.scrollWidth <= window.innerWidth));
    await opened.context.close();
  });
});

// A Chromium profile's Bookmarks file and a Firefox JSON backup, as the browsers write them, and
// the backup compressed as Firefox compresses it every day: "mozLz40\0", the size, an LZ4 block
// (here literals only, as valid a block as any).
function mozLz4(json) {
  const bytes = Buffer.from(json, 'utf8');
  const lengths = [];
  for (let rest = bytes.length - 15; rest >= 0; rest -= 255) lengths.push(Math.min(rest, 255));
  if (bytes.length >= 15 && lengths[lengths.length - 1] === 255) lengths.push(0);
  const size = Buffer.alloc(4);
  size.writeUInt32LE(bytes.length);
  const token = Buffer.from([Math.min(bytes.length, 15) << 4]);
  return Buffer.concat([Buffer.from('mozLz40\0', 'latin1'), size, token, Buffer.from(bytes.length >= 15 ? lengths : []), bytes]);
}

const CHROMIUM = path.join(folder, 'Bookmarks');
fs.writeFileSync(
  CHROMIUM,
  JSON.stringify({
    checksum: '0',
    roots: {
      bookmark_bar: {
        name: 'Bookmarks bar',
        type: 'folder',
        children: [
          { name: 'ニュース', type: 'url', url: 'https://news.example.jp/' },
          {
            name: '料理',
            type: 'folder',
            children: [
              { name: 'レシピ', type: 'url', url: 'https://recipes.example.jp/' },
              { name: '和食', type: 'folder', children: [{ name: 'だし', type: 'url', url: 'https://dashi.example.jp/' }] }
            ]
          }
        ]
      },
      other: { name: 'Other bookmarks', type: 'folder', children: [{ name: 'Other', type: 'url', url: 'https://other.example.com/' }] },
      synced: { name: 'Mobile bookmarks', type: 'folder', children: [] }
    },
    version: 1
  })
);
const FIREFOX_JSON = JSON.stringify({
  guid: 'root________',
  title: '',
  type: 'text/x-moz-place-container',
  root: 'placesRoot',
  children: [
    {
      guid: 'menu________',
      title: 'menu',
      type: 'text/x-moz-place-container',
      root: 'bookmarksMenuFolder',
      children: [
        { title: '地図', type: 'text/x-moz-place', uri: 'https://map.example.jp/' },
        {
          title: '趣味',
          type: 'text/x-moz-place-container',
          children: [{ title: '写真', type: 'text/x-moz-place', uri: 'https://photo.example.jp/' }]
        }
      ]
    },
    {
      guid: 'toolbar_____',
      title: 'toolbar',
      type: 'text/x-moz-place-container',
      root: 'toolbarFolder',
      children: [{ title: 'Toolbar link', type: 'text/x-moz-place', uri: 'https://toolbar.example.com/' }]
    }
  ]
});
const FIREFOX = path.join(folder, 'bookmarks-2026-12-01.json');
fs.writeFileSync(FIREFOX, FIREFOX_JSON);
const COMPRESSED = path.join(folder, 'bookmarks-2026-12-01_3_abc.jsonlz4');
fs.writeFileSync(COMPRESSED, mozLz4(FIREFOX_JSON));
// A database of Firefox's kind, made by SQLite itself.
const PLACES = path.join(folder, 'places.sqlite');
execFileSync('sqlite3', [PLACES, 'CREATE TABLE moz_bookmarks (id INTEGER PRIMARY KEY, type INTEGER, fk INTEGER, parent INTEGER, position INTEGER, title TEXT, guid TEXT);']);

describe('the browsers\' own bookmark files', () => {
  const stores = [
    { name: 'a Chromium Bookmarks file', files: [CHROMIUM], uncheck: 'Bookmarks bar/料理/和食' },
    { name: 'a Firefox JSON backup', files: [FIREFOX], uncheck: 'Bookmarks Menu/趣味' },
    { name: 'both, with an export', files: [CHROMIUM, FIREFOX, TRAVEL], uncheck: 'Other bookmarks' }
  ];
  for (const store of stores) {
    test(`${store.name}: the terminal program's page, all and less a folder`, async () => {
      const opened = await openPage(browser);
      const { page } = opened;
      await chooseFile(page, ...store.files);
      await waitForTree(page);
      const paths = (await shownTree(page)).map((f) => f.path);
      assert.ok(paths.includes(store.uncheck), `${store.uncheck} in ${paths.join(', ')}`);
      const all = await webPage(page, false);
      assert.equal(all.text, withoutStamp(nativePage(store.files, false)).text);
      await uncheck(page, store.uncheck);
      const less = await webPage(page, false);
      assert.equal(less.text, withoutStamp(nativePage(store.files, false, 'C.UTF-8', [`--exclude=${store.uncheck}`])).text);
      assert.notEqual(less.text, all.text);
      await opened.context.close();
    });
  }

  test('in Japanese the roots have their Japanese names, as the terminal program gives them', async () => {
    const opened = await openPage(browser, { languages: ['ja-JP', 'ja'] });
    const { page } = opened;
    await chooseFile(page, CHROMIUM);
    await waitForTree(page);
    const { text } = await webPage(page, true);
    assert.equal(text, withoutStamp(nativePage(CHROMIUM, true, 'ja_JP.UTF-8')).text);
    await opened.context.close();
  });

  test('the compressed backup is a real one: the terminal program reads it as the JSON backup', () => {
    assert.equal(withoutStamp(nativePage(COMPRESSED, false)).text, withoutStamp(nativePage(FIREFOX, false)).text);
  });

  // What the page cannot read is told in words, with what to choose instead, before converting
  // and after.
  const unread = [
    { file: COMPRESSED, en: /compressed bookmark backups \(\.jsonlz4\).*cannot read.*no LZ4.*"Backup" makes a JSON backup/, ja: /圧縮されたブックマーク バックアップ.*LZ4.*JSON のバックアップ/ },
    { file: PLACES, en: /Firefox's bookmark database \(places\.sqlite\).*cannot read.*"Export Bookmarks to HTML" makes an export/, ja: /Firefox のブックマーク データベース.*エクスポート/ }
  ];
  for (const language of ['en', 'ja']) {
    test(`a compressed backup and places.sqlite are told in ${language === 'ja' ? 'Japanese' : 'English'}`, async () => {
      const opened = await openPage(browser, { languages: [language] });
      const { page } = opened;
      for (const c of unread) {
        await chooseFile(page, c.file);
        await page.waitForFunction(() => document.getElementById('error').textContent !== '', { timeout: 60000 });
        assert.match(await page.$eval('#error', (e) => e.textContent), c[language], path.basename(c.file));
        const result = await convert(page);
        assert.match(result.error, c[language], path.basename(c.file));
        assert.equal(result.downloadShown, false);
      }
      await opened.context.close();
    });
  }
});
