// The character set of a page made from a modern export: found from the export's bytes and head,
// and used to write the program's own texts so that the page holds one encoding only.
#ifndef SLIMMK_REWRITE_PAGE_ENCODING_H_
#define SLIMMK_REWRITE_PAGE_ENCODING_H_

#include <optional>
#include <string>
#include <string_view>

namespace slimmk {

enum class PageCharset {
  kUtf8,
  kShiftJis,
  kEucJp,
  // Any other charset that keeps ASCII as ASCII (the Western single-byte ones above all): the
  // program writes ASCII only into such a page, everything else as character references.
  kOtherAscii,
};

struct PageEncoding {
  PageCharset charset = PageCharset::kUtf8;
  std::string name;  // as the page's META line declares it
  bool bom = false;  // the page starts with the UTF-8 byte order mark
};

inline constexpr char kUtf8Bom[] = "\xEF\xBB\xBF";

bool StartsWithUtf8Bom(std::string_view bytes);

// The charset a declared name stands for; nullopt for a name that is not known to keep ASCII
// bytes as ASCII (UTF-16 declared in an ASCII file, or nonsense).
std::optional<PageCharset> CharsetFromName(std::string_view name);

// Follows UTF-8 byte by byte over pieces of a text (lines), for a verdict on the whole.
class Utf8Check {
 public:
  void Feed(std::string_view bytes);
  // A sequence cut off by the end of the text counts as invalid.
  bool Valid() const { return valid_ && pending_ == 0; }
  bool SawNonAscii() const { return non_ascii_; }

 private:
  bool valid_ = true;
  bool non_ascii_ = false;
  int pending_ = 0;                            // continuation bytes still expected
  unsigned char lower_ = 0x80, upper_ = 0xBF;  // bounds for the next continuation byte
};

// The page's encoding: a BOM decides first, then the head's declaration (when its name is one
// this program can write), then the bytes: valid UTF-8 or else Shift-JIS, the encoding of the
// Japanese exports that declare nothing.
PageEncoding DecidePageEncoding(bool bom, std::string_view declared, bool valid_utf8);

// UTF-8 text in the page's charset, each character it cannot hold as a character reference.
// Text that is not valid UTF-8 is taken byte by byte as Latin-1.
std::string EncodeForPage(std::string_view utf8, PageCharset charset);

// "&", "<" and ">" as entities, so that a text given by the user stays text in the page.
std::string EscapeMarkup(std::string_view text);

}  // namespace slimmk

#endif  // SLIMMK_REWRITE_PAGE_ENCODING_H_
