// The web page's conversion against the terminal program's, on the same exports: each file
// converted in headless Chromium (choose, Convert, until the summary shows: the file read into
// the module, converted, the page gathered for download) and by `slimmk -o` (read, convert,
// write), the median of several runs each, and their ratio; then the worker's phases on their own
// (reading the file into the module, the conversion, handing the page over); then the tree of
// the folders: from choosing the file to the tree shown, against `slimmk --list-folders`.
//
//   node bench/web_bench.mjs [--runs=N] FILE...
//
// SLIMMK_NATIVE and SLIMMK_WEB_PAGE name the program and the page (build/slimmk and
// build-wasm/web/index.html by default). bench/run-web makes the exports and runs this.
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';

import { NATIVE, chooseFile, close, launch, openPage, tempDir } from '../web/browser_driver.mjs';

const args = process.argv.slice(2);
const runs = Number((args.find((a) => a.startsWith('--runs=')) || '--runs=3').slice(7));
const files = args.filter((a) => !a.startsWith('--'));
if (!files.length) {
  console.error('usage: node bench/web_bench.mjs [--runs=N] FILE...');
  process.exit(2);
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

function nativeSeconds(file) {
  const folder = tempDir('bench');
  const out = path.join(folder, 'page.htm');
  const times = [];
  for (let i = 0; i < runs; i++) {
    const start = process.hrtime.bigint();
    execFileSync(NATIVE, ['--same-window', '-o', out, file], { stdio: 'ignore' });
    times.push(Number(process.hrtime.bigint() - start) / 1e9);
  }
  fs.rmSync(folder, { recursive: true, force: true });
  return median(times);
}

// From the click on Convert to the summary, timed by the page's own clock.
async function webSeconds(launched, file) {
  const times = [];
  for (let i = 0; i < runs; i++) {
    const opened = await openPage(launched.browser);
    await chooseFile(opened.page, file);
    const result = await opened.page.evaluate(
      () =>
        new Promise((resolve) => {
          const summary = document.getElementById('summary');
          const error = document.getElementById('error');
          const start = performance.now();
          const observer = new MutationObserver(() => {
            if (!summary.hidden || error.textContent) {
              observer.disconnect();
              resolve({ ms: performance.now() - start, error: error.textContent });
            }
          });
          observer.observe(document.body, { attributes: true, childList: true, subtree: true });
          document.getElementById('convert').click();
        })
    );
    await opened.context.close();
    if (result.error) throw new Error(`${file}: ${result.error}`);
    times.push(result.ms / 1000);
  }
  return median(times);
}

// From choosing the file to the tree of its folders shown (read in a worker of its own), timed
// by the page's own clock; and the folders shown.
async function treeSeconds(launched, file) {
  const times = [];
  let folders = 0;
  for (let i = 0; i < runs; i++) {
    const opened = await openPage(launched.browser);
    await opened.page.evaluate(() => {
      window.treeShown = new Promise((resolve) => {
        // After the page's own listener, which starts reading the folders.
        document.getElementById('file').addEventListener(
          'change',
          () => {
            const start = performance.now();
            const choice = document.getElementById('choice');
            const observer = new MutationObserver(() => {
              if (choice.getAttribute('aria-busy') === 'true') return;
              observer.disconnect();
              const error = document.getElementById('error').textContent;
              resolve({ ms: performance.now() - start, folders: document.querySelectorAll('#folder-tree input').length, error });
            });
            observer.observe(choice, { attributes: true });
          },
          { once: true }
        );
      });
    });
    await chooseFile(opened.page, file);
    const result = await opened.page.evaluate(() => window.treeShown);
    await opened.context.close();
    if (result.error) throw new Error(`${file}: ${result.error}`);
    times.push(result.ms / 1000);
    folders = result.folders;
  }
  return { seconds: median(times), folders };
}

function nativeListSeconds(file) {
  const times = [];
  for (let i = 0; i < runs; i++) {
    const start = process.hrtime.bigint();
    execFileSync(NATIVE, ['--list-folders', file], { stdio: 'ignore' });
    times.push(Number(process.hrtime.bigint() - start) / 1e9);
  }
  return median(times);
}

// The worker alone, as the page starts it, with the time of each phase: reading the file into
// the module, converting (up to the page made), and handing the page over as a Blob.
async function workerPhases(launched, file) {
  const phases = [];
  for (let i = 0; i < runs; i++) {
    const opened = await openPage(launched.browser);
    await chooseFile(opened.page, file);
    phases.push(
      await opened.page.evaluate(
        () =>
          new Promise((resolve, reject) => {
            /* global createSlimmkModule, slimmkWorker */
            const source = `var _scriptDir;\n(${slimmkWorker})(${createSlimmkModule});\n`;
            const worker = new Worker(URL.createObjectURL(new Blob([source])));
            const start = performance.now();
            let read = 0;
            let made = 0;
            worker.onmessage = ({ data }) => {
              const now = performance.now() - start;
              if (data.phase === 'read') read = now;
              if (data.phase === 'step' && data.step === 2) made = now;
              if (data.type !== 'done') return;
              worker.terminate();
              if (data.outcome !== 0) reject(new Error(`outcome ${data.outcome}`));
              resolve({ read: read / 1000, convert: (made - read) / 1000, hand: (now - made) / 1000 });
            };
            worker.postMessage({ file: document.getElementById('file').files[0], newWindow: false });
          })
      )
    );
    await opened.context.close();
  }
  const pick = (key) => median(phases.map((p) => p[key]));
  return { read: pick('read'), convert: pick('convert'), hand: pick('hand') };
}

const launched = await launch();
try {
  console.log('| export | size | native (s) | web page (s) | web / native | worker: read | convert | hand over |');
  console.log('|---|---:|---:|---:|---:|---:|---:|---:|');
  for (const file of files) {
    const native = nativeSeconds(file);
    const web = await webSeconds(launched, file);
    const worker = await workerPhases(launched, file);
    const mb = (fs.statSync(file).size / 1e6).toFixed(0);
    const s = (x) => x.toFixed(3);
    console.log(
      `| ${path.basename(file)} | ${mb} MB | ${s(native)} | ${s(web)} | ${(web / native).toFixed(2)} | ` +
        `${s(worker.read)} | ${s(worker.convert)} | ${s(worker.hand)} |`
    );
  }
  console.log('');
  console.log('| export | folders | native --list-folders (s) | web page: tree shown (s) | web / native |');
  console.log('|---|---:|---:|---:|---:|');
  for (const file of files) {
    const native = nativeListSeconds(file);
    const tree = await treeSeconds(launched, file);
    const s = (x) => x.toFixed(3);
    console.log(
      `| ${path.basename(file)} | ${tree.folders} | ${s(native)} | ${s(tree.seconds)} | ${(tree.seconds / native).toFixed(2)} |`
    );
  }
} finally {
  await close(launched);
}
