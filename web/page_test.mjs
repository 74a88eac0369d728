// The web page in headless Chromium: every sample export converted to the same bytes as the
// terminal program's, both answers; the summary, the preview and the download; errors in words;
// a large export with the progress bar moving; keyboard use; no connection anywhere; the
// module's memory above 2 GB; files that changed since they were chosen; one conversion at a
// time; the browser's history and Back; the page's words, their language and the catalog's.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';

import {
  HIGH_MEMORY_PAGE_URL,
  PAGE,
  SAMPLES,
  SOURCE_DIR,
  chooseFile,
  close,
  convert,
  download,
  launch,
  nativePage,
  networkRequests,
  openPage,
  readResult,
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

// What the page tells about each sample.
const SUMMARIES = {
  'bookmark-service.htm': { folders: '0', links: '4', encoding: 'UTF-8', classic: false },
  'chrome.htm': { folders: '2', links: '3', encoding: 'UTF-8', classic: false },
  'firefox.htm': { folders: '2', links: '3', encoding: 'UTF-8', classic: false },
  'ie8-utf8-bom.htm': { folders: '1', links: '3', encoding: 'UTF-8', classic: false },
  'netscape4-sjis.htm': { folders: '1', links: '2', encoding: 'Shift_JIS', classic: false },
  'safari.htm': { folders: '2', links: '3', encoding: 'UTF-8', classic: false },
  'favorites.htm': { folders: '2', links: '6', encoding: 'Shift_JIS', classic: true }
};

function assertNoNetwork(opened) {
  assert.deepEqual(networkRequests(opened.requests), []);
  assert.deepEqual(opened.problems, []);
}

describe('the same page as the terminal program', () => {
  for (const sample of SAMPLES) {
    const name = path.basename(sample);
    test(`${name}, links in the same window and in a new one`, async () => {
      const opened = await openPage(browser);
      const { page } = opened;
      await chooseFile(page, sample);
      for (const newWindow of [false, true]) {
        const result = await convert(page, { newWindow });
        assert.equal(result.error, '');
        const want = SUMMARIES[name];
        assert.ok(want, `a summary is expected for ${name}`);
        assert.equal(result.folders, want.folders);
        assert.equal(result.links, want.links);
        assert.equal(result.encoding, want.encoding);
        assert.match(result.layout, want.classic ? /^classic/ : /^other layout/);
        assert.equal(result.downloadName, name.replace(/\.htm$/, '-slim.htm'));

        const before = new Date();
        const got = await download(page, () => page.click('#download'));
        assert.equal(got.name, result.downloadName);
        const web = withoutStamp(got.bytes);
        const native = withoutStamp(nativePage(sample, newWindow));
        assert.ok(native.stamp, 'the terminal program writes a time stamp');
        assert.equal(web.text, native.text, `${name}, new window: ${newWindow}`);
        // The browser's local time, in the footer's form: made during this conversion.
        assert.ok(web.stamp, 'the page has a time stamp of the footer\'s form');
        assert.ok(Math.abs(web.stamp - before) < 120000, `stamp ${web.stamp} near ${before}`);
      }
      assertNoNetwork(opened);
      await opened.context.close();
    });
  }

  // The page's own words follow the page's language, as the terminal program's follow its
  // locale: a page of another layout is titled お気に入り in Japanese.
  test('chrome.htm in Japanese, as the terminal program in a Japanese locale', async () => {
    const sample = SAMPLES.find((s) => s.endsWith('chrome.htm'));
    const opened = await openPage(browser, { languages: ['ja-JP', 'ja'] });
    const { page } = opened;
    await chooseFile(page, sample);
    const result = await convert(page, { newWindow: true });
    assert.equal(result.error, '');
    const got = await download(page, () => page.click('#download'));
    const web = withoutStamp(got.bytes);
    assert.equal(web.text, withoutStamp(nativePage(sample, true, 'ja_JP.UTF-8')).text);
    assert.notEqual(web.text, withoutStamp(nativePage(sample, true)).text);
    await opened.context.close();
  });
});

// The links the preview frame shows, asked through the browser's tools: the frame itself runs
// no script.
// A frame still loading its page has none to ask yet: asked again by the caller.
async function previewLinks(page) {
  const frame = page.frames().find((f) => f.parentFrame() === page.mainFrame() && f.url().startsWith('blob:'));
  if (!frame) return [];
  try {
    return await frame.$$eval('a', (links) => links.map((a) => a.getAttribute('href')));
  } catch (error) {
    // The frame's document replaced while it is asked: its old context is gone.
    if (/Execution context was destroyed|Cannot find context with specified id|detached/.test(String(error))) {
      return [];
    }
    throw error;
  }
}

describe('the preview', () => {
  for (const sample of SAMPLES.filter((s) => /chrome|favorites|netscape4/.test(s))) {
    test(`shows every link of ${path.basename(sample)}, in a frame that runs no script`, async () => {
      const opened = await openPage(browser);
      const { page } = opened;
      await chooseFile(page, sample);
      await convert(page, { newWindow: true });
      // Neither script nor this page's origin: only windows of their own for links followed.
      assert.equal(
        await page.$eval('#preview', (frame) => frame.getAttribute('sandbox')),
        'allow-popups allow-popups-to-escape-sandbox'
      );
      const got = await download(page, () => page.click('#download'));
      // Every address of the page, the footer's credit link included, in order (the samples'
      // addresses are ASCII).
      const want = [...got.bytes.toString('latin1').matchAll(/<A HREF="([^"]*)"/gi)].map((m) =>
        m[1].replace(/&amp;/g, '&').replace(/&quot;/g, '"')
      );
      assert.ok(want.length > 1);
      let links = [];
      for (let i = 0; i < 50 && links.length < want.length; i++) {
        links = await previewLinks(page);
        if (links.length < want.length) await new Promise((r) => setTimeout(r, 100));
      }
      assert.deepEqual(links, want);
      // Scripts stay off in the frame: a script in the page would not run.
      assertNoNetwork(opened);
      await opened.context.close();
    });
  }
});

describe('errors in words', () => {
  const folder = tempDir('errors');
  const marker = '<!DOCTYPE NETSCAPE-Bookmark-file-1>\r\n';
  const cases = [
    { file: 'notes.htm', bytes: 'just some notes\r\n<html></html>\r\n', en: /not (a valid|an) exported favorites file/, ja: /エクスポートされたお気に入りファイルではありません/ },
    { file: 'empty.htm', bytes: '', en: /The file is empty/, ja: /ファイルが空です/ },
    { file: 'marker-on-line-1.htm', bytes: `\r\n${marker}<TITLE>x</TITLE>\r\n`, en: /not (a valid|an) exported favorites file/, ja: /エクスポートされたお気に入りファイルではありません/ },
    // NUL bytes and nothing else: read on past them, there is nothing of an export.
    { file: 'nul-only.htm', bytes: '\0\0\0', en: /not (a valid|an) exported favorites file/, ja: /エクスポートされたお気に入りファイルではありません/ }
  ];
  // The terminal program refuses each of them too.
  for (const c of cases) {
    test(`the terminal program refuses ${c.file} as well`, () => {
      assert.throws(() => nativePage(path.join(folder, c.file), false));
    });
  }
  for (const c of cases) fs.writeFileSync(path.join(folder, c.file), c.bytes);
  // Larger than a page's memory can ever be: made sparse, so it takes no room on the disk.
  const huge = path.join(folder, 'huge.htm');
  fs.writeFileSync(huge, marker);
  fs.truncateSync(huge, 5 * 1024 ** 3);
  cases.push({ file: 'huge.htm', en: /not enough memory/, ja: /メモリが不足/ });
  after(() => fs.rmSync(folder, { recursive: true, force: true }));

  for (const language of ['en', 'ja']) {
    test(`are told in ${language === 'ja' ? 'Japanese' : 'English'}, and nothing is offered for download`, async () => {
      const opened = await openPage(browser, { languages: language === 'ja' ? ['ja-JP', 'ja'] : ['en-GB'] });
      const { page } = opened;
      assert.equal(await page.$eval('html', (html) => html.lang), language);
      for (const c of cases) {
        await chooseFile(page, path.join(folder, c.file));
        const result = await convert(page);
        assert.match(result.error, c[language], c.file);
        assert.equal(result.downloadShown, false, c.file);
        assert.equal(await page.$eval('#error', (e) => e.getAttribute('role')), 'alert');
      }
      assertNoNetwork(opened);
      await opened.context.close();
    });
  }
});

// A classic export of about `bytes` bytes: folders of links, as Internet Explorer 5 wrote them.
function writeLargeExport(file, bytes) {
  const head =
    '<!DOCTYPE NETSCAPE-Bookmark-file-1>\r\n<!-- This is an automatically generated file.\r\n' +
    'It will be read and overwritten.\r\nDo Not Edit! -->\r\n<TITLE>Bookmarks</TITLE>\r\n' +
    '<H1>Bookmarks</H1>\r\n<DL><p>\r\n';
  const fd = fs.openSync(file, 'w');
  fs.writeSync(fd, head);
  let written = head.length;
  let n = 0;
  while (written < bytes) {
    let chunk = `    <DT><H3 FOLDED ADD_DATE="1100000000">Folder ${n}</H3>\r\n    <DL><p>\r\n`;
    for (let i = 0; i < 1000; i++, n++) {
      chunk += `        <DT><A HREF="http://www.example.com/page/${n}" ADD_DATE="1100000000" LAST_VISIT="1100000001" LAST_MODIFIED="1100000002">Page number ${n}</A>\r\n`;
    }
    chunk += '    </DL><p>\r\n';
    fs.writeSync(fd, chunk);
    written += chunk.length;
  }
  fs.writeSync(fd, '</DL><p>\r\n');
  fs.closeSync(fd);
}

describe('a large export', () => {
  test('100 MB converts in the worker, the progress bar moving and the page answering', async () => {
    const folder = tempDir('large');
    const file = path.join(folder, 'large.htm');
    writeLargeExport(file, 100 * 1024 * 1024);
    const opened = await openPage(browser);
    const { page } = opened;
    await chooseFile(page, file);
    await page.click('#convert');
    // The page's own thread answers all along: each reading is a round trip through it.
    const readings = [];
    for (;;) {
      const reading = await page.evaluate(() => ({
        value: document.getElementById('progress').value,
        shown: !document.getElementById('progress-box').hidden,
        ended: !document.getElementById('summary').hidden || document.getElementById('error').textContent !== ''
      }));
      if (reading.ended) break;
      if (reading.shown) readings.push(reading.value);
      await new Promise((r) => setTimeout(r, 20));
    }
    const between = new Set(readings.filter((v) => v > 0 && v < 100));
    assert.ok(between.size >= 3, `progress readings: ${[...between].join(', ')}`);
    for (let i = 1; i < readings.length; i++) assert.ok(readings[i] >= readings[i - 1], 'the bar never goes back');

    const result = await readResult(page);
    assert.equal(result.error, '');
    assert.match(result.layout, /^classic/);
    // A page this large is offered for download, not laid out in the preview.
    assert.equal(await page.$eval('#preview', (frame) => frame.hidden), true);
    assert.match(await page.$eval('#no-preview', (p) => p.textContent), /too large to preview/);
    const got = await download(page, () => page.click('#download'));
    const web = withoutStamp(got.bytes);
    const native = withoutStamp(nativePage(file, false));
    assert.equal(web.text.length, native.text.length);
    assert.ok(web.text === native.text, 'the large page equals the terminal program\'s');
    assertNoNetwork(opened);
    await opened.context.close();
    fs.rmSync(folder, { recursive: true, force: true });
  });
});

describe('dropping a file', () => {
  test('an export dropped on the page is the one converted', async () => {
    const opened = await openPage(browser);
    const { page } = opened;
    const sample = SAMPLES.find((s) => s.endsWith('firefox.htm'));
    const bytes = [...fs.readFileSync(sample)];
    await page.evaluate((data) => {
      const transfer = new DataTransfer();
      transfer.items.add(new File([new Uint8Array(data)], 'firefox.htm', { type: 'text/html' }));
      const drop = new DragEvent('drop', { dataTransfer: transfer, bubbles: true, cancelable: true });
      document.getElementById('drop').dispatchEvent(drop);
    }, bytes);
    assert.match(await page.$eval('#chosen', (e) => e.textContent), /firefox\.htm/);
    const result = await convert(page, { newWindow: false });
    assert.equal(result.downloadName, 'firefox-slim.htm');
    const got = await download(page, () => page.click('#download'));
    assert.equal(withoutStamp(got.bytes).text, withoutStamp(nativePage(sample, false)).text);
    assertNoNetwork(opened);
    await opened.context.close();
  });
});

describe('keyboard and screen reader', () => {
  test('the keyboard alone chooses the file, answers, converts and reaches Download', async () => {
    const opened = await openPage(browser);
    const { page } = opened;
    const sample = SAMPLES.find((s) => s.endsWith('favorites.htm'));
    await page.keyboard.press('Tab');
    assert.equal(await page.evaluate(() => document.activeElement.id), 'file');
    // On a busy machine a key can come before the browser is ready to open the chooser; the
    // key is pressed again then, as a person would.
    let chooser = null;
    for (let attempt = 0; attempt < 3 && !chooser; attempt++) {
      [chooser] = await Promise.all([
        page.waitForFileChooser({ timeout: 10000 }).catch(() => null),
        page.keyboard.press(attempt % 2 ? 'Enter' : 'Space')
      ]);
    }
    assert.ok(chooser, 'the file chooser opens from the keyboard');
    await chooser.accept([sample]);
    // On past the tree of the export's folders (choice_test.mjs goes through it).
    await page.waitForSelector('#folder-tree input');
    for (let i = 0; i < 20 && (await page.evaluate(() => document.activeElement.id)) !== 'new-window'; i++) {
      await page.keyboard.press('Tab');
    }
    assert.equal(await page.evaluate(() => document.activeElement.id), 'new-window');
    await page.keyboard.press('Space');
    await page.keyboard.press('Tab');
    assert.equal(await page.evaluate(() => document.activeElement.id), 'convert');
    await page.keyboard.press('Enter');
    await waitForEnd(page);
    // The result is announced, and the focus is on the download.
    const status = await page.$eval('#status', (e) => [e.getAttribute('aria-live'), e.textContent]);
    assert.equal(status[0], 'polite');
    assert.match(status[1], /Converted: 2 folders and 6 links/);
    assert.equal(await page.evaluate(() => document.activeElement.id), 'download');
    const got = await download(page, () => page.keyboard.press('Enter'));
    assert.equal(got.name, 'favorites-slim.htm');
    assert.equal(withoutStamp(got.bytes).text, withoutStamp(nativePage(sample, true)).text);
    assertNoNetwork(opened);
    await opened.context.close();
  });

  test('every control has a label and the preview a title, in the browser\'s language', async () => {
    const opened = await openPage(browser, { languages: ['ja'] });
    const { page } = opened;
    const names = await page.evaluate(() =>
      ['file', 'new-window', 'progress'].map((id) => document.getElementById(id).labels[0]?.textContent || '')
    );
    assert.deepEqual(names.map((n) => n.length > 0), [true, true, true]);
    assert.match(names[1], /新しいウィンドウ/);
    await chooseFile(page, SAMPLES[0]);
    await convert(page);
    assert.match(await page.$eval('#preview', (f) => f.title), /プレビュー/);
    assert.match(await page.$eval('#status', (e) => e.textContent), /変換しました/);
    await opened.context.close();
  });
});

describe('on a phone', () => {
  test('a narrow screen needs no sideways scrolling, before and after a conversion', async () => {
    const opened = await openPage(browser, { width: 360 });
    const { page } = opened;
    const fits = () => page.evaluate(() => document.documentElement.scrollWidth <= window.innerWidth);
    assert.ok(await fits());
    await chooseFile(page, SAMPLES.find((s) => s.endsWith('chrome.htm')));
    await convert(page);
    assert.ok(await fits());
    await opened.context.close();
  });
});

describe('nothing leaves the machine', () => {
  test('the page\'s policy refuses every connection and inline script', async () => {
    const opened = await openPage(browser);
    const { page } = opened;
    const policy = await page.$eval('meta[http-equiv="Content-Security-Policy"]', (m) => m.content);
    assert.match(policy, /default-src 'none'/);
    assert.match(policy, /connect-src 'none'/);
    assert.doesNotMatch(policy, /unsafe-inline/);
    const tried = await page.evaluate(async () => {
      const refused = [];
      document.addEventListener('securitypolicyviolation', (e) => refused.push(e.effectiveDirective));
      const fetched = await fetch('http://127.0.0.1:9/').then(
        () => 'connected',
        () => 'refused'
      );
      const script = document.createElement('script');
      script.textContent = 'window.inlineRan = true;';
      document.body.appendChild(script);
      await new Promise((r) => setTimeout(r, 200));
      return { fetched, inlineRan: window.inlineRan === true, refused };
    });
    assert.equal(tried.fetched, 'refused');
    assert.equal(tried.inlineRan, false);
    assert.ok(tried.refused.includes('connect-src'), tried.refused.join(','));
    assert.ok(tried.refused.includes('script-src-elem'), tried.refused.join(','));
    assert.deepEqual(networkRequests(opened.requests), []);
    await opened.context.close();
  });

  test('served from a static host, it converts asking for nothing but its own files', async () => {
    const folder = path.dirname(PAGE);
    const types = { '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css' };
    const server = http.createServer((request, response) => {
      const name = path.join(folder, decodeURIComponent(new URL(request.url, 'http://x').pathname));
      if (!name.startsWith(folder) || !fs.existsSync(name) || fs.statSync(name).isDirectory()) {
        response.writeHead(404).end();
        return;
      }
      response.writeHead(200, { 'Content-Type': types[path.extname(name)] || 'application/octet-stream' });
      fs.createReadStream(name).pipe(response);
    });
    await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
    const origin = `http://127.0.0.1:${server.address().port}`;
    try {
      const opened = await openPage(browser, { url: `${origin}/${path.basename(PAGE)}` });
      const { page } = opened;
      const sample = SAMPLES.find((s) => s.endsWith('chrome.htm'));
      await chooseFile(page, sample);
      const result = await convert(page, { newWindow: true });
      assert.equal(result.error, '');
      const got = await download(page, () => page.click('#download'));
      assert.equal(withoutStamp(got.bytes).text, withoutStamp(nativePage(sample, true)).text);
      assert.deepEqual(networkRequests(opened.requests, origin), []);
      assert.deepEqual(opened.problems, []);
      await opened.context.close();
    } finally {
      server.close();
    }
  });
});

describe('addresses above 2 GB', () => {
  // The module's memory begins above 2 GB in this build: every address handed to the page's
  // scripts (the export's buffer, each block of the page, the summary's texts) has its top bit
  // set, and is read as a signed number unless taken unsigned.
  for (const sample of SAMPLES.filter((s) => /chrome|favorites/.test(s))) {
    test(`${path.basename(sample)} gives the terminal program's page`, async () => {
      const opened = await openPage(browser, { url: HIGH_MEMORY_PAGE_URL });
      const { page } = opened;
      await chooseFile(page, sample);
      const result = await convert(page, { newWindow: true });
      assert.equal(result.error, '');
      assert.equal(result.encoding, SUMMARIES[path.basename(sample)].encoding);
      const got = await download(page, () => page.click('#download'));
      assert.equal(withoutStamp(got.bytes).text, withoutStamp(nativePage(sample, true)).text);
      await opened.context.close();
    });
  }
});

describe('a file that changed since it was chosen', () => {
  const folder = tempDir('changed');
  after(() => fs.rmSync(folder, { recursive: true, force: true }));
  const sample = SAMPLES.find((s) => s.endsWith('chrome.htm'));
  // Each change leaves the file's time as it was, where it stays a file.
  const changes = {
    deleted: (file) => fs.rmSync(file),
    'cut short': (file) => fs.truncateSync(file, 100),
    grown: (file) => fs.appendFileSync(file, '<DT><A HREF="http://example.com/">x</A>\r\n'.repeat(1000))
  };
  for (const [name, change] of Object.entries(changes)) {
    test(`${name}: told in words, to be chosen again, the focus on the file`, async () => {
      const opened = await openPage(browser);
      const { page } = opened;
      const file = path.join(folder, `${name}.htm`);
      fs.copyFileSync(sample, file);
      const times = fs.statSync(file);
      await chooseFile(page, file);
      change(file);
      if (fs.existsSync(file)) fs.utimesSync(file, times.atime, times.mtime);
      await page.focus('#convert');
      await page.keyboard.press('Enter');
      await waitForEnd(page);
      const result = await readResult(page);
      assert.match(result.error, /could no longer be read.*Choose it again/);
      assert.equal(result.downloadShown, false);
      assert.equal(await page.evaluate(() => document.activeElement.id), 'file');
      await opened.context.close();
    });
  }

  // The worker as the page starts it, run here with `prefix` before it: what a browser gives
  // the worker changed where no real file can make it so. The outcome it posts, or 'no end'.
  async function inWorker(page, prefix) {
    return page.evaluate(
      (before) =>
        new Promise((resolve) => {
          const source =
            before +
            '\nvar _scriptDir;\n(' +
            window.slimmkWorker.toString() +
            ')(' +
            window.createSlimmkModule.toString() +
            ');\n';
          const worker = new Worker(URL.createObjectURL(new Blob([source], { type: 'text/javascript' })));
          const timer = setTimeout(() => {
            worker.terminate();
            resolve({ outcome: 'no end' });
          }, 20000);
          worker.onmessage = (event) => {
            if (event.data.type !== 'done') return;
            clearTimeout(timer);
            worker.terminate();
            resolve({ outcome: event.data.outcome, size: event.data.page ? event.data.page.size : 0 });
          };
          worker.postMessage({ file: document.getElementById('file').files[0], newWindow: false, japanese: false });
        }),
      prefix
    );
  }
  // Where a browser has no stream to read a file into a buffer of the worker's own, it reads
  // the file in slices.
  const NO_STREAM = 'self.ReadableStreamBYOBReader = undefined;';
  const worlds = [
    { name: 'read in slices', prefix: NO_STREAM, outcome: 0 },
    { name: 'read in slices, deleted', prefix: NO_STREAM, deleted: true, outcome: 'unreadable' },
    {
      name: 'read in slices that come empty',
      prefix: NO_STREAM + 'var slice = Blob.prototype.slice; Blob.prototype.slice = function () { return slice.call(this, 0, 0); };',
      outcome: 'unreadable'
    },
    {
      // More than the module's memory holds past the buffer: written there, the bytes would
      // overrun it.
      name: 'a stream that yields more than the file\'s size',
      prefix:
        'var stream = Blob.prototype.stream; Blob.prototype.stream = function () {' +
        ' return stream.call(new Blob([this, new Uint8Array(64 << 20)])); };',
      outcome: 'unreadable'
    },
    {
      name: 'a stream that yields less than the file\'s size',
      prefix: 'var stream = Blob.prototype.stream; Blob.prototype.stream = function () { return stream.call(this.slice(0, 10)); };',
      outcome: 'unreadable'
    }
  ];
  for (const world of worlds) {
    test(`${world.name}: ${world.outcome === 0 ? 'converted' : 'told as a file that cannot be read'}`, async () => {
      const opened = await openPage(browser);
      const { page } = opened;
      const file = path.join(folder, 'worker.htm');
      fs.copyFileSync(sample, file);
      await chooseFile(page, file);
      if (world.deleted) fs.rmSync(file);
      const got = await inWorker(page, world.prefix);
      assert.equal(got.outcome, world.outcome);
      if (world.outcome === 0) assert.equal(got.size, nativePage(sample, false).length);
      await opened.context.close();
    });
  }
});

describe('one conversion at a time', () => {
  const folder = tempDir('one-at-a-time');
  const large = path.join(folder, 'large.htm');
  before(() => writeLargeExport(large, 60 * 1024 * 1024));
  after(() => fs.rmSync(folder, { recursive: true, force: true }));
  const waitForProgress = (page) =>
    page.waitForFunction(() => document.getElementById('progress').value > 0, { polling: 20, timeout: 60000 });

  test('while it runs Convert stays disabled and the focus stays in view; another file stops it', async () => {
    const opened = await openPage(browser);
    const { page } = opened;
    await chooseFile(page, large);
    await page.focus('#convert');
    await page.keyboard.press('Enter');
    await waitForProgress(page);
    assert.equal(await page.$eval('#convert', (b) => b.disabled), true);
    assert.equal(await page.evaluate(() => document.activeElement.id), 'progress-box');
    // A click meanwhile starts nothing.
    await page.$eval('#form', (form) => form.requestSubmit());
    const sample = SAMPLES.find((s) => s.endsWith('firefox.htm'));
    await chooseFile(page, sample);
    const stopped = await page.evaluate(() => ({
      status: document.getElementById('status').textContent,
      progress: document.getElementById('progress-box').hidden,
      convert: document.getElementById('convert').disabled
    }));
    assert.match(stopped.status, /The conversion of large\.htm was stopped: another file was chosen/);
    assert.deepEqual([stopped.progress, stopped.convert], [true, false]);
    const result = await convert(page, { newWindow: false });
    assert.equal(result.downloadName, 'firefox-slim.htm');
    assert.equal(result.links, SUMMARIES['firefox.htm'].links);
    // The stopped conversion never comes back to overwrite it.
    await new Promise((r) => setTimeout(r, 3000));
    assert.equal((await readResult(page)).downloadName, 'firefox-slim.htm');
    const got = await download(page, () => page.click('#download'));
    assert.equal(withoutStamp(got.bytes).text, withoutStamp(nativePage(sample, false)).text);
    await opened.context.close();
  });

  test('the other answer stops a conversion and puts a page made with the old one away', async () => {
    const opened = await openPage(browser);
    const { page } = opened;
    await chooseFile(page, large);
    await page.click('#convert');
    await waitForProgress(page);
    await page.click('#new-window');
    assert.match(await page.$eval('#status', (e) => e.textContent), /option was changed: convert again/);
    assert.equal(await page.$eval('#convert', (b) => b.disabled), false);

    const sample = SAMPLES.find((s) => s.endsWith('favorites.htm'));
    await chooseFile(page, sample);
    await convert(page, { newWindow: false });
    await page.click('#new-window');
    const after = await readResult(page);
    assert.equal(after.downloadShown, false);
    assert.match(after.status, /option was changed: convert again/);
    assert.equal(await page.$eval('#preview', (frame) => frame.hidden), true);
    await convert(page);
    const got = await download(page, () => page.click('#download'));
    assert.match(got.bytes.toString('latin1'), /TARGET="Slimmk"/);
    assert.equal(withoutStamp(got.bytes).text, withoutStamp(nativePage(sample, true)).text);
    await opened.context.close();
  });
});

describe('history and the preview', () => {
  test('conversions add nothing to the browser\'s history', async () => {
    const opened = await openPage(browser);
    const { page } = opened;
    const before = await page.evaluate(() => history.length);
    await chooseFile(page, SAMPLES.find((s) => s.endsWith('chrome.htm')));
    for (const newWindow of [false, true, false]) {
      await convert(page, { newWindow });
      assert.equal(await page.evaluate(() => history.length), before);
    }
    await chooseFile(page, SAMPLES.find((s) => s.endsWith('favorites.htm')));
    await convert(page);
    assert.equal(await page.evaluate(() => history.length), before);
    await opened.context.close();
  });

  test('leaving the page and coming Back, the chosen file converts', async () => {
    const opened = await openPage(browser);
    const { page } = opened;
    const sample = SAMPLES.find((s) => s.endsWith('safari.htm'));
    await chooseFile(page, sample);
    await page.goto('data:text/html,<p>elsewhere</p>');
    await page.goBack({ waitUntil: 'load' });
    await page.waitForFunction(() => !document.getElementById('convert').disabled, { timeout: 10000 });
    assert.match(await page.$eval('#chosen', (e) => e.textContent), /safari\.htm/);
    const result = await convert(page, { newWindow: true });
    assert.equal(result.downloadName, 'safari-slim.htm');
    const got = await download(page, () => page.click('#download'));
    assert.equal(withoutStamp(got.bytes).text, withoutStamp(nativePage(sample, true)).text);
    await opened.context.close();
  });

  test('a link clicked in the preview opens in a window of its own, the preview staying', async () => {
    const requests = [];
    const server = http.createServer((request, response) => {
      requests.push(request.url);
      response.writeHead(200, { 'Content-Type': 'text/html' }).end('<p>landed</p>');
    });
    await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
    const address = `http://127.0.0.1:${server.address().port}/landing`;
    const folder = tempDir('preview-link');
    const file = path.join(folder, 'local.htm');
    fs.writeFileSync(
      file,
      '<!DOCTYPE NETSCAPE-Bookmark-file-1>\r\n<TITLE>Bookmarks</TITLE>\r\n<H1>Bookmarks</H1>\r\n' +
        `<DL><p>\r\n<DT><A HREF="${address}">Landing</A>\r\n</DL><p>\r\n`
    );
    try {
      const opened = await openPage(browser);
      const { page } = opened;
      await chooseFile(page, file);
      await convert(page, { newWindow: false });
      let frame = null;
      for (let i = 0; i < 50 && !frame; i++) {
        frame = page.frames().find((f) => f.parentFrame() === page.mainFrame() && f.url().startsWith('blob:'));
        if (!frame || (await previewLinks(page)).length === 0) {
          frame = null;
          await new Promise((r) => setTimeout(r, 100));
        }
      }
      assert.ok(frame, 'the preview shows the page');
      const previewUrl = frame.url();
      const opening = page.browserContext().waitForTarget((t) => t.url() === address, { timeout: 10000 });
      await frame.click(`a[href="${address}"]`);
      const target = await opening;
      assert.equal(requests[0], '/landing');
      await new Promise((r) => setTimeout(r, 300));
      assert.equal(frame.url(), previewUrl);
      assert.ok(!frame.detached);
      assert.equal((await previewLinks(page))[0], address);
      await (await target.page())?.close();
      await opened.context.close();
    } finally {
      server.close();
      fs.rmSync(folder, { recursive: true, force: true });
    }
  });
});

describe('the page\'s words', () => {
  // The browser's languages in its order; the first one the page has wins.
  const choices = [
    { languages: ['en-US', 'ja'], want: 'en' },
    { languages: ['en', 'ja-JP'], want: 'en' },
    { languages: ['fr-FR', 'ja-JP', 'en'], want: 'ja' },
    { languages: ['ja'], want: 'ja' },
    { languages: ['de-DE', 'fr'], want: 'en' }
  ];
  for (const { languages, want } of choices) {
    test(`${languages.join(', ')}: ${want}`, async () => {
      const opened = await openPage(browser, { languages });
      assert.equal(await opened.page.$eval('html', (html) => html.lang), want);
      const label = await opened.page.$eval('#convert', (b) => b.textContent);
      assert.equal(label, want === 'ja' ? '変換' : 'Convert');
      await opened.context.close();
    });
  }

  // The name proposed for the download: the export's name less its extension and the spaces
  // around it.
  const names = [
    ['my.favorites.htm', 'my.favorites-slim.htm'],
    [' spaced name .htm', 'spaced name-slim.htm'],
    ['bookmarks', 'bookmarks-slim.htm'],
    ['Favorites.HTML', 'Favorites-slim.htm'],
    ['.htm', 'favorites-slim.htm']
  ];
  test('the download\'s name: ' + names.map(([from]) => `"${from}"`).join(', '), async () => {
    const opened = await openPage(browser);
    const { page } = opened;
    const bytes = [...fs.readFileSync(SAMPLES.find((s) => s.endsWith('firefox.htm')))];
    for (const [from, want] of names) {
      await page.evaluate(
        (data, name) => {
          const transfer = new DataTransfer();
          transfer.items.add(new File([new Uint8Array(data)], name, { type: 'text/html' }));
          const drop = new DragEvent('drop', { dataTransfer: transfer, bubbles: true, cancelable: true });
          document.getElementById('drop').dispatchEvent(drop);
        },
        bytes,
        from
      );
      const result = await convert(page);
      assert.equal(result.downloadName, want, from);
      assert.equal(await page.$eval('#download', (a) => a.textContent), `Download ${want}`);
    }
    await opened.context.close();
  });

  // One of each count, in both languages.
  const counts = [
    { sample: 'ie8-utf8-bom.htm', en: 'Converted: 1 folder and 3 links.', ja: '変換しました: フォルダー 1 個、リンク 3 個。' },
    { sample: 'bookmark-service.htm', en: 'Converted: 0 folders and 4 links.', ja: '変換しました: フォルダー 0 個、リンク 4 個。' }
  ];
  for (const language of ['en', 'ja']) {
    test(`counts in ${language === 'ja' ? 'Japanese' : 'English'}, one and many`, async () => {
      const opened = await openPage(browser, { languages: [language] });
      const { page } = opened;
      for (const c of counts) {
        await chooseFile(page, SAMPLES.find((s) => s.endsWith(c.sample)));
        const result = await convert(page);
        assert.ok(result.status.startsWith(c[language]), result.status);
      }
      const folder = tempDir('one-byte');
      fs.writeFileSync(path.join(folder, 'one.htm'), 'x');
      await chooseFile(page, path.join(folder, 'one.htm'));
      assert.match(await page.$eval('#chosen', (e) => e.textContent), language === 'ja' ? /（1 バイト）/ : /\(1 byte\)$/);
      fs.rmSync(folder, { recursive: true, force: true });
      await opened.context.close();
    });
  }

  test('an error in dark mode reads at WCAG AA\'s contrast (4.5:1)', async () => {
    const opened = await openPage(browser);
    const { page } = opened;
    const folder = tempDir('dark');
    fs.writeFileSync(path.join(folder, 'notes.htm'), 'just notes\r\n');
    await chooseFile(page, path.join(folder, 'notes.htm'));
    for (const scheme of ['dark', 'light']) {
      await page.emulateMediaFeatures([{ name: 'prefers-color-scheme', value: scheme }]);
      const result = await convert(page);
      assert.notEqual(result.error, '');
      const [text, background] = await page.evaluate(() => {
        const canvas = document.createElement('div');
        canvas.style.backgroundColor = 'Canvas';
        document.body.appendChild(canvas);
        const colors = [getComputedStyle(document.getElementById('error')).color, getComputedStyle(canvas).backgroundColor];
        canvas.remove();
        return colors;
      });
      const luminance = (color) => {
        const [r, g, b] = color.match(/\d+/g).slice(0, 3).map((v) => {
          const c = Number(v) / 255;
          return c <= 0.03928 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4;
        });
        return 0.2126 * r + 0.7152 * g + 0.0722 * b;
      };
      const [a, b] = [luminance(text), luminance(background)];
      const contrast = (Math.max(a, b) + 0.05) / (Math.min(a, b) + 0.05);
      assert.ok(contrast >= 4.5, `${scheme}: ${text} on ${background}: ${contrast.toFixed(2)}:1`);
    }
    fs.rmSync(folder, { recursive: true, force: true });
    await opened.context.close();
  });

  // The module's message for an error, where it gives one, looked up in the catalog with its
  // argument put in: here the module is made to give one.
  for (const [language, want] of [
    ['en', 'Cannot open file my <b>.htm'],
    ['ja', 'ファイル my <b>.htm は開けません']
  ]) {
    test(`an error the module words is told in the page's language: ${language}`, async () => {
      const opened = await openPage(browser, { languages: [language] });
      const { page } = opened;
      await page.evaluate(() => {
        const made = window.createSlimmkModule.toString();
        const giving = function () {};
        giving.toString = () =>
          '(function (make) { return function (options) { var tell = options.onSummary;' +
          ' options.onSummary = function (s) { s.messageId = "Cannot open file %s";' +
          ' s.messageArgument = "my <b>.htm"; tell(s); }; return make(options); }; })(' +
          made +
          ')';
        window.createSlimmkModule = giving;
      });
      const folder = tempDir('message');
      fs.writeFileSync(path.join(folder, 'notes.htm'), 'just notes\r\n');
      await chooseFile(page, path.join(folder, 'notes.htm'));
      const result = await convert(page);
      assert.equal(result.error, want);
      fs.rmSync(folder, { recursive: true, force: true });
      await opened.context.close();
    });
  }
});

// po/ja.po's translations as msgfmt takes them (fuzzy entries left out), each as a pattern in
// which what the page puts in ({name}, %s) may be anything.
function catalogPatterns() {
  const patterns = [];
  for (const block of fs.readFileSync(path.join(SOURCE_DIR, 'po/ja.po'), 'utf8').split(/\n\s*\n/)) {
    if (/^#,.*\bfuzzy\b/m.test(block)) continue;
    const strings = {};
    let key = null;
    for (const line of block.split('\n')) {
      const start = line.match(/^(msgctxt|msgid|msgid_plural|msgstr(?:\[\d+\])?)\s+"(.*)"$/);
      const more = line.match(/^"(.*)"$/);
      if (start) strings[(key = start[1])] = JSON.parse(`"${start[2]}"`);
      else if (more && key) strings[key] += JSON.parse(`"${more[1]}"`);
    }
    for (const [name, text] of Object.entries(strings)) {
      if (!name.startsWith('msgstr') || !text || strings.msgid === '') continue;
      const escaped = text.replace(/[.*+?^$()|[\]\\]/g, '\\$&');
      patterns.push(new RegExp(`^${escaped.replace(/\{\w+\}|%s/g, '.+')}$`, 's'));
    }
  }
  return patterns;
}

describe('the Japanese texts', () => {
  test('are typed nowhere in the page\'s own files', () => {
    for (const file of ['slimmk.js', 'slimmk-worker.js', 'index.html']) {
      const text = fs.readFileSync(path.join(SOURCE_DIR, 'web', file), 'utf8');
      assert.doesNotMatch(text, /[\u3040-\u30ff\u3400-\u9fff\uff00-\uffef]/, file);
    }
  });

  test('every one the page shows is po/ja.po\'s', async () => {
    const patterns = catalogPatterns();
    const opened = await openPage(browser, { languages: ['ja-JP', 'ja'] });
    const { page } = opened;
    // Every text the page shows, and the titles it gives.
    const shown = () =>
      page.evaluate(() => {
        const texts = [];
        const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
        for (let node = walker.nextNode(); node; node = walker.nextNode()) {
          const text = node.textContent.trim();
          // What the export names (its folders) is in no language of the page's.
          if (node.parentElement.closest('[translate="no"]')) continue;
          if (text && node.parentElement.checkVisibility()) texts.push(text);
        }
        for (const element of document.querySelectorAll('[title]')) texts.push(element.title);
        return texts;
      });
    // The page's name and what comes from the export or the file.
    const data = /^(Slimmark|[\d,]+|UTF-8|Shift_JIS)$/;
    const unknown = new Set();
    const check = async () => {
      for (const text of await shown()) {
        if (!data.test(text) && !patterns.some((p) => p.test(text))) unknown.add(text);
      }
    };
    await check();
    await chooseFile(page, SAMPLES.find((s) => s.endsWith('chrome.htm')));
    await page.waitForSelector('#folder-tree input');
    await check();
    await convert(page);
    await check();
    await page.click('#new-window');
    await check();
    const folder = tempDir('texts');
    fs.writeFileSync(path.join(folder, 'notes.htm'), 'just notes\r\n');
    await chooseFile(page, path.join(folder, 'notes.htm'));
    await convert(page);
    await check();
    fs.rmSync(folder, { recursive: true, force: true });
    assert.deepEqual([...unknown], []);
    await opened.context.close();
  });
});
