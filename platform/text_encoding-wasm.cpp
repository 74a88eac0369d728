#include <emscripten.h>

#include "platform/text_encoding.h"

namespace slimmk {

namespace {

// A browser encodes only UTF-8, but its decoders know both Japanese encodings: each table is
// made once by decoding every character the encoding has and keeping, for each Unicode
// character, its bytes. The tables follow the system converter that the terminal program uses
// (glibc's CP932 and EUC-JP), so that both programs write the same page:
// - Shift-JIS: where a character stands twice, JIS X 0208's bytes before NEC's and IBM's
//   extensions, and IBM's before the NEC-selected copies of them (rows 0xED and 0xEE); and the
//   few characters that CP932 writes as a near one (the yen sign as the backslash byte).
// - EUC-JP: JIS X 0208 without the extensions that only Windows has, half-width kana, then JIS
//   X 0212 in three bytes (its rows only); the browser's decoder reads six of JIS X 0208's
//   characters as their full-width forms (U+FF5E for the wave dash), where the converter takes
//   the characters JIS names; and the C1 controls, the yen sign and the overline as single
//   bytes.
// clang-format off
EM_JS(int, EncodeInBrowser, (int code_point, int euc_jp, char* out), {
  var all = Module["slimmkEncodings"] || (Module["slimmkEncodings"] = {});
  var name = euc_jp ? "euc-jp" : "shift_jis";
  var table = all[name];
  if (!table) {
    table = new Map();
    var decoder = new TextDecoder(name, { fatal: true });
    var jisNames = euc_jp ? new Map([[0xFF5E, 0x301C], [0x2225, 0x2016], [0xFF0D, 0x2212],
                                     [0xFFE0, 0xA2], [0xFFE1, 0xA3], [0xFFE2, 0xAC]]) : new Map();
    var keep = function(bytes) {
      var text;
      try { text = decoder.decode(new Uint8Array(bytes)); } catch (e) { return; }
      var cp = text.codePointAt(0);
      if (text.length !== String.fromCodePoint(cp).length || cp === 0xFFFD) return;
      if (bytes.length === 2 && jisNames.has(cp)) cp = jisNames.get(cp);
      if (!table.has(cp)) table.set(cp, bytes);
    };
    var range = function(from, to) { var r = []; for (var i = from; i <= to; i++) r.push(i); return r; };
    var leads, trails, a, b, c;
    if (!euc_jp) {
      leads = range(0x81, 0x9F).concat(range(0xE0, 0xEC), range(0xEF, 0xFC), [0xED, 0xEE]);
      trails = range(0x40, 0x7E).concat(range(0x80, 0xFC));
      for (a = 0xA1; a <= 0xDF; a++) keep([a]);
      for (a of leads) for (b of trails) keep([a, b]);
    } else {
      leads = range(0xA1, 0xA8).concat(range(0xB0, 0xF4));
      for (a of leads) for (b = 0xA1; b <= 0xFE; b++) keep([a, b]);
      for (b = 0xA1; b <= 0xDF; b++) keep([0x8E, b]);
      for (b = 0xA2; b <= 0xED; b++) for (c = 0xA1; c <= 0xFE; c++) keep([0x8F, b, c]);
      for (a = 0x80; a <= 0x9F; a++) if (a !== 0x8E && a !== 0x8F) table.set(a, [a]);
    }
    var near = euc_jp ? [[0xA5, [0x5C]], [0x203E, [0x7E]]]
                      : [[0xA2, [0x81, 0x91]], [0xA3, [0x81, 0x92]], [0xA5, [0x5C]],
                         [0xAC, [0x81, 0xCA]], [0x2014, [0x81, 0x5C]], [0x2016, [0x81, 0x61]],
                         [0x203E, [0x7E]], [0x2212, [0x81, 0x7C]], [0x301C, [0x81, 0x60]]];
    for (var pair of near) if (!table.has(pair[0])) table.set(pair[0], pair[1]);
    all[name] = table;
  }
  var bytes = table.get(code_point);
  if (!bytes) return 0;
  HEAPU8.set(bytes, out);
  return bytes.length;
});
// clang-format on

}  // namespace

std::string EncodeCharacter(char32_t code_point, JapaneseEncoding encoding) {
  // ASCII is the same in both and never asked for; the tables hold only the multi-byte rest.
  if (code_point < 0x80) return std::string(1, static_cast<char>(code_point));
  char out[4];
  const int size = EncodeInBrowser(static_cast<int>(code_point),
                                   encoding == JapaneseEncoding::kEucJp ? 1 : 0, out);
  return std::string(out, static_cast<std::size_t>(size));
}

}  // namespace slimmk
