// What the page's tests share: headless Chromium with a fresh profile, the page opened with a
// record of every request it makes, the conversion driven as a person would, downloads caught
// in a folder of their own, and the terminal program's page for the same export.
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';

import puppeteer from 'puppeteer-core';

export const SOURCE_DIR = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
// The page as the build made it, and the terminal program built from the same tree.
export const PAGE = path.resolve(process.env.SLIMMK_WEB_PAGE || path.join(SOURCE_DIR, 'build-wasm/web/index.html'));
export const NATIVE = path.resolve(process.env.SLIMMK_NATIVE || path.join(SOURCE_DIR, 'build/slimmk'));
export const PAGE_URL = pathToFileURL(PAGE).href;
// The same page built with the module's memory beginning above 2 GB (cmake/Web.cmake).
export const HIGH_MEMORY_PAGE_URL = pathToFileURL(path.join(path.dirname(PAGE), '..', 'web-high-memory', 'index.html')).href;

export const SAMPLES = [
  ...fs
    .readdirSync(path.join(SOURCE_DIR, 'samples/exports'))
    .filter((name) => name.endsWith('.htm'))
    .sort()
    .map((name) => path.join(SOURCE_DIR, 'samples/exports', name)),
  path.join(SOURCE_DIR, 'samples/favorites.htm')
];

export function tempDir(prefix) {
  return fs.mkdtempSync(path.join(os.tmpdir(), `slimmk-web-${prefix}-`));
}

export async function launch() {
  const profile = tempDir('profile');
  const browser = await puppeteer.launch({
    executablePath: process.env.SLIMMK_CHROMIUM || '/usr/bin/chromium',
    headless: true,
    args: [
      // As root in CI, Chromium's own sandbox cannot be set up.
      '--no-sandbox',
      '--disable-gpu',
      '--disable-background-networking',
      '--disable-component-update',
      '--disable-sync',
      '--no-first-run',
      `--user-data-dir=${profile}`
    ]
  });
  return { browser, profile };
}

// Closes the browser, then removes its profile, which it writes to until it has exited.
export async function close({ browser, profile }) {
  await browser.close();
  fs.rmSync(profile, { recursive: true, force: true, maxRetries: 10, retryDelay: 100 });
}

// Opens the page in a context of its own. `requests` gets every address the page and its
// frames and workers ask for; `problems` every script error and every refusal by the policy.
export async function openPage(browser, { languages = ['en-US', 'en'], url = PAGE_URL, width } = {}) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  const requests = [];
  const problems = [];
  page.on('request', (request) => requests.push(request.url()));
  page.on('pageerror', (error) => problems.push(`page error: ${error.message}`));
  page.on('console', (message) => {
    if (message.type() === 'error') problems.push(`console: ${message.text()}`);
  });
  if (width) await page.setViewport({ width, height: 800, isMobile: true, hasTouch: true });
  await page.evaluateOnNewDocument((wanted) => {
    Object.defineProperty(navigator, 'languages', { get: () => wanted });
    Object.defineProperty(navigator, 'language', { get: () => wanted[0] });
  }, languages);
  await page.goto(url, { waitUntil: 'load' });
  return { context, page, requests, problems };
}

// Chooses one file or several, in their order, as the file chooser gives them.
export async function chooseFile(page, ...files) {
  const input = await page.$('#file');
  await input.uploadFile(...files);
}

// Waits until the chosen files' folders have been read (or could not be): the tree, shown above
// Convert, moves it down when it comes.
export async function waitForFolders(page, timeout = 60000) {
  await page.waitForSelector('#choice:not([aria-busy="true"])', { timeout });
}

// Clicks Convert, where the page has settled, and waits for the result or the error.
export async function convert(page, { newWindow, timeout = 60000 } = {}) {
  await waitForFolders(page, timeout);
  if (newWindow !== undefined) {
    const checked = await page.$eval('#new-window', (box) => box.checked);
    if (checked !== newWindow) await page.click('#new-window');
  }
  await page.click('#convert');
  await waitForEnd(page, timeout);
  return readResult(page);
}

export async function waitForEnd(page, timeout = 60000) {
  await page.waitForFunction(
    () => !document.getElementById('summary').hidden || document.getElementById('error').textContent !== '',
    { timeout, polling: 50 }
  );
}

export function readResult(page) {
  return page.evaluate(() => ({
    error: document.getElementById('error').textContent,
    status: document.getElementById('status').textContent,
    folders: document.getElementById('folders').textContent,
    links: document.getElementById('links').textContent,
    encoding: document.getElementById('encoding').textContent,
    layout: document.getElementById('layout').textContent,
    downloadName: document.getElementById('download').getAttribute('download'),
    downloadShown: !document.getElementById('download-box').hidden
  }));
}

// Makes the browser save downloads into a new folder; `start` begins one (a click, a key), and
// the file's bytes come back once it is complete.
export async function download(page, start, timeout = 60000) {
  const folder = tempDir('download');
  const session = await page.browser().target().createCDPSession();
  await session.send('Browser.setDownloadBehavior', {
    behavior: 'allow',
    browserContextId: page.browserContext().id,
    downloadPath: folder,
    eventsEnabled: true
  });
  const done = new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error('no download within the time')), timeout);
    session.on('Browser.downloadProgress', (event) => {
      if (event.state === 'completed') {
        clearTimeout(timer);
        resolve();
      } else if (event.state === 'canceled') {
        clearTimeout(timer);
        reject(new Error('the download was canceled'));
      }
    });
  });
  await start();
  await done;
  await session.detach();
  const names = fs.readdirSync(folder);
  const file = path.join(folder, names[0]);
  const bytes = fs.readFileSync(file);
  fs.rmSync(folder, { recursive: true, force: true });
  return { name: names[0], bytes };
}

// The terminal program's page for the same exports (a path, or several in their order) and
// answer, with the same `options` (--folder, --exclude, --no-duplicates), in the locale that
// speaks the page's language (English unless told): a page of another layout is titled in it.
export function nativePage(exportPath, newWindow, locale = 'C.UTF-8', options = []) {
  const folder = tempDir('native');
  const out = path.join(folder, 'page.htm');
  const args = [newWindow ? '--new-window' : '--same-window', ...options, '-o', out, ...[].concat(exportPath)];
  execFileSync(NATIVE, args, {
    stdio: ['ignore', 'ignore', 'pipe'],
    env: { ...process.env, LC_ALL: locale }
  });
  const bytes = fs.readFileSync(out);
  fs.rmSync(folder, { recursive: true, force: true });
  return bytes;
}

const STAMP = /Last Modified: (\d{4})\/(\d\d)\/(\d\d) (\d\d):(\d\d):(\d\d)\r\n/;

// The page with its footer's time stamp put aside: its bytes as a Latin-1 string (one
// character a byte), and the moment the stamp names.
export function withoutStamp(bytes) {
  const text = bytes.toString('latin1');
  const match = text.match(STAMP);
  if (!match) return { text, stamp: null };
  const [, y, mo, d, h, mi, s] = match.map(Number);
  return {
    text: text.replace(STAMP, 'Last Modified: yyyy/mm/dd hh:nn:ss\r\n'),
    stamp: new Date(y, mo - 1, d, h, mi, s)
  };
}

// Addresses that leave the machine: anything but the page's own files and its blobs.
export function networkRequests(requests, ownOrigin = null) {
  return requests.filter((url) => {
    if (url.startsWith('file:') || url.startsWith('blob:') || url.startsWith('data:')) return false;
    return !(ownOrigin && new URL(url).origin === ownOrigin);
  });
}
