#include <emscripten.h>

#include "platform/text_encoding.h"

namespace slimmk {

namespace {

// A browser encodes only UTF-8, but its decoders know both Japanese encodings: each table is
// made once by decoding every character the encoding has and keeping, for each Unicode
// character, its bytes. Where an encoding has a character twice, the bytes kept are the ones
// the system converters of the other programs write: JIS X 0208's before NEC's and IBM's
// extensions, IBM's before the NEC-selected copies of them (rows 0xED and 0xEE) in Shift-JIS;
// in EUC-JP, JIS X 0208 (without the extensions that only Windows has) and half-width kana,
// then JIS X 0212 in three bytes.
// clang-format off
EM_JS(int, EncodeInBrowser, (int code_point, int euc_jp, char* out), {
  var all = Module["slimmkEncodings"] || (Module["slimmkEncodings"] = {});
  var name = euc_jp ? "euc-jp" : "shift_jis";
  var table = all[name];
  if (!table) {
    table = new Map();
    var decoder = new TextDecoder(name, { fatal: true });
    var keep = function(bytes) {
      var text;
      try { text = decoder.decode(new Uint8Array(bytes)); } catch (e) { return; }
      var cp = text.codePointAt(0);
      if (text.length === String.fromCodePoint(cp).length && cp !== 0xFFFD && !table.has(cp)) {
        table.set(cp, bytes);
      }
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
      for (b = 0xA1; b <= 0xFE; b++) for (c = 0xA1; c <= 0xFE; c++) keep([0x8F, b, c]);
    }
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
