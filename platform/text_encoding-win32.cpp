#include <windows.h>

#include "platform/text_encoding.h"

namespace slimmk {

std::string EncodeCharacter(char32_t code_point, JapaneseEncoding encoding) {
  wchar_t wide[2];
  int wide_size = 1;
  if (code_point > 0x10FFFF || (code_point >= 0xD800 && code_point <= 0xDFFF)) return {};
  if (code_point >= 0x10000) {
    wide[0] = static_cast<wchar_t>(0xD800 + ((code_point - 0x10000) >> 10));
    wide[1] = static_cast<wchar_t>(0xDC00 + ((code_point - 0x10000) & 0x3FF));
    wide_size = 2;
  } else {
    wide[0] = static_cast<wchar_t>(code_point);
  }
  const UINT code_page = encoding == JapaneseEncoding::kShiftJis ? 932 : 20932;
  char out[16];
  BOOL used_default = FALSE;
  const int size = WideCharToMultiByte(code_page, WC_NO_BEST_FIT_CHARS, wide, wide_size, out,
                                       sizeof out, nullptr, &used_default);
  if (size <= 0 || used_default) return {};
  // Code page 20932 writes the supplementary kanji (JIS X 0212) in a form of its own, without
  // the EUC-JP prefix byte 0x8F: only the two-byte forms of EUC-JP are taken from it.
  if (encoding == JapaneseEncoding::kEucJp) {
    const auto first = static_cast<unsigned char>(out[0]);
    const auto second = size == 2 ? static_cast<unsigned char>(out[1]) : 0;
    const bool kanji = first >= 0xA1 && first <= 0xFE && second >= 0xA1 && second <= 0xFE;
    const bool kana = first == 0x8E && second >= 0xA1 && second <= 0xDF;
    if (size != 2 || !(kanji || kana)) return {};
  }
  return std::string(out, static_cast<std::size_t>(size));
}

}  // namespace slimmk
