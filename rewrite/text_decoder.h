// The one decoder of the core: an export's texts in any encoding the reader knows, as UTF-8, the
// same bytes on every system. Exports in UTF-16 or ISO-2022-JP are turned into UTF-8 and EUC-JP
// as they are loaded (export_decoding.h), so these four encodings cover every export.
#ifndef SLIMMK_REWRITE_TEXT_DECODER_H_
#define SLIMMK_REWRITE_TEXT_DECODER_H_

#include <string>
#include <string_view>

#include "rewrite/page_encoding.h"

namespace slimmk {

enum class TextEncoding {
  kUtf8,
  kShiftJis,  // as code page 932, with its NEC and IBM extensions and its user-defined area
  kEucJp,     // JIS X 0208, JIS X 0212 after SS3 and the half-width katakana after SS2
  kWindows1252,
};

// The encoding to decode a page's texts in: the other ASCII-keeping charsets are read as
// windows-1252, as browsers read ISO-8859-1 and US-ASCII.
TextEncoding TextEncodingFor(PageCharset charset);

// Appends `bytes` as UTF-8. A byte or pair that is no character becomes U+FFFD; an ASCII byte
// after a broken sequence is always kept, so that no markup byte is ever swallowed.
void AppendDecoded(std::string& out, std::string_view bytes, TextEncoding encoding);
std::string DecodeToUtf8(std::string_view bytes, TextEncoding encoding);

}  // namespace slimmk

#endif  // SLIMMK_REWRITE_TEXT_DECODER_H_
