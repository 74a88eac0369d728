#include <iconv.h>

#include "platform/text_encoding.h"

namespace slimmk {

std::string EncodeCharacter(char32_t code_point, JapaneseEncoding encoding) {
  // CP932 rather than SHIFT_JIS: the Windows exports carry its extensions (circled digits, NEC
  // and IBM kanji) as the page's readers expect them.
  iconv_t cd = iconv_open(encoding == JapaneseEncoding::kShiftJis ? "CP932" : "EUC-JP", "UTF-32LE");
  if (cd == reinterpret_cast<iconv_t>(-1)) return {};
  char in[4] = {static_cast<char>(code_point & 0xFF), static_cast<char>((code_point >> 8) & 0xFF),
                static_cast<char>((code_point >> 16) & 0xFF),
                static_cast<char>((code_point >> 24) & 0xFF)};
  char out[16];
  char* in_ptr = in;
  std::size_t in_left = sizeof in;
  char* out_ptr = out;
  std::size_t out_left = sizeof out;
  const std::size_t rc = iconv(cd, &in_ptr, &in_left, &out_ptr, &out_left);
  iconv_close(cd);
  // A reversible conversion only: iconv counts characters it substituted in its result.
  if (rc != 0 || in_left != 0) return {};
  return std::string(out, static_cast<std::size_t>(out_ptr - out));
}

}  // namespace slimmk
