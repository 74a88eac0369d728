// Exports whose bytes cannot be read as they stand: UTF-16, where every other byte is a NUL, and
// ISO-2022-JP, whose Japanese is written in bytes that look like markup ("<", "a", quotes). They
// are turned, once and as loaded, into an encoding that keeps ASCII as ASCII: UTF-8 with a byte
// order mark, and EUC-JP. Every other export is left as it is.
#ifndef SLIMMK_REWRITE_EXPORT_DECODING_H_
#define SLIMMK_REWRITE_EXPORT_DECODING_H_

#include <string>
#include <string_view>

namespace slimmk {

class TStringList;

enum class ExportForm {
  kAsIs,
  kUtf16Le,  // with its byte order mark, or starting "<!" without one
  kUtf16Be,
  kIso2022Jp,  // seven bits throughout, with the escape sequences of its Japanese
};

ExportForm FindExportForm(std::string_view bytes);

// UTF-16 as UTF-8 with a byte order mark; a lone surrogate or a byte left over becomes U+FFFD.
std::string Utf8FromUtf16(std::string_view bytes, bool big_endian);

// ISO-2022-JP as EUC-JP, byte pair for byte pair; ASCII and JIS-Roman as ASCII. A line break
// goes back to ASCII, as in mail; a pair cut off by one becomes U+FFFD as a reference.
std::string EucJpFromIso2022Jp(std::string_view bytes);

// Turns the bytes loaded into `document` into UTF-8 or EUC-JP where they are UTF-16 or
// ISO-2022-JP, and splits them into lines again. Returns what they were.
ExportForm DecodeLoadedExport(TStringList& document);

}  // namespace slimmk

#endif  // SLIMMK_REWRITE_EXPORT_DECODING_H_
