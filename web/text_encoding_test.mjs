// The module's Japanese encoders (written from the browser's decoders) against the system
// converter that the terminal program uses (glibc's, through the iconv program): the same
// bytes, or none on both sides, for every character of the Basic Multilingual Plane.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';
import vm from 'node:vm';

import { PAGE } from './browser_driver.mjs';

// The module runs here as it does in the page's worker: Node's TextDecoder knows the same
// encodings as the browser's.
async function loadModule() {
  const context = vm.createContext({ TextDecoder, atob, console, WebAssembly, Uint8Array });
  context.self = context;
  context.importScripts = () => {};
  context.location = { href: 'file:///slimmk-module.js' };
  vm.runInContext(fs.readFileSync(path.join(path.dirname(PAGE), 'slimmk-module.js'), 'utf8'), context);
  return context.createSlimmkModule({ print() {}, printErr() {} });
}

const characters = [];
for (let cp = 0x80; cp < 0x10000; cp++) if (cp < 0xd800 || cp > 0xdfff) characters.push(cp);

// One character a line, those the encoding lacks left out (-c): line i holds character i's bytes.
function systemBytes(encoding) {
  const input = Buffer.from(characters.map((cp) => String.fromCodePoint(cp) + '\n').join(''), 'utf8');
  const out = execFileSync('iconv', ['-c', '-f', 'UTF-8', '-t', encoding], { input, maxBuffer: 1 << 24 });
  const lines = [];
  let start = 0;
  for (let i = 0; i < out.length; i++) {
    if (out[i] === 0x0a) {
      lines.push(out.subarray(start, i).toString('hex'));
      start = i + 1;
    }
  }
  return lines;
}

for (const [name, euc, system] of [
  ['Shift-JIS', 0, 'CP932'],
  ['EUC-JP', 1, 'EUC-JP']
]) {
  test(`${name}: the module writes each character as the system converter does`, async () => {
    const module = await loadModule();
    const out = module._malloc(4);
    const want = systemBytes(system);
    assert.equal(want.length, characters.length);
    const differ = [];
    characters.forEach((cp, i) => {
      const size = module._slimmk_encode_character(cp, euc, out);
      const got = Buffer.from(module.HEAPU8.subarray(out, out + size)).toString('hex');
      if (got !== want[i]) differ.push(`U+${cp.toString(16)}: ${got || '-'} / ${want[i] || '-'}`);
    });
    assert.deepEqual(differ, []);
  });
}
