/*
 * Each check ends the process through CHECK at the first mismatch, and libFuzzer records the input
 * of such an abort.
 */
#include "fuzz/fuzz_checks.h"

#include <string>

#include "rewrite/line_list.h"

namespace slimmk {

void CheckSameLines(const TStringList& a, const TStringList& b) {
  CHECK(a.Count() == b.Count());
  for (std::ptrdiff_t i = 0; i < a.Count(); ++i) CHECK(a.LineView(i) == b.LineView(i));
}

void CheckLinesAreClean(const TStringList& document) {
  for (std::ptrdiff_t i = 0; i < document.Count(); ++i) {
    CHECK(document.LineView(i).find_first_of(std::string_view("\r\n\0", 3)) ==
          std::string_view::npos);
  }
}

void CheckValidIn(std::string_view bytes, PageCharset charset) {
  for (std::size_t i = 0; i < bytes.size();) {
    // Only a character's first byte is tested here: a Shift-JIS second byte can also be below
    // 0x80, but the length steps over it.
    if (static_cast<unsigned char>(bytes[i]) < 0x80) {
      ++i;
      continue;
    }
    const std::size_t length = CharacterLength(bytes.substr(i), charset);
    CHECK(length > 0);
    i += length;
  }
}

}  // namespace slimmk
