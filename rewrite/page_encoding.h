// The character set of a page made from a modern export: found from the export's bytes and head,
// and used to write the program's own texts so that the page holds one encoding only.
#ifndef SLIMMK_REWRITE_PAGE_ENCODING_H_
#define SLIMMK_REWRITE_PAGE_ENCODING_H_

#include <cstddef>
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

void AppendUtf8(std::string& out, char32_t cp);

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

// The length of the character that begins `bytes` where it is valid in `charset` (1 to 4
// bytes), or 0 where it is not. A charset that is not checked here (kOtherAscii) takes every
// byte as a character of its own.
std::size_t CharacterLength(std::string_view bytes, PageCharset charset);

// What the bytes of an export say of their encoding where neither a byte order mark nor the
// head does: counted over all its lines, then judged as browsers' detectors judge.
class EncodingSniffer {
 public:
  // A line without its break: a character cut off at its end is invalid.
  void FeedLine(std::string_view line);

  // UTF-8 where the bytes are valid UTF-8, or where its characters are more than the bytes
  // that are not (a UTF-8 export with a stray byte); else Shift_JIS where the bytes are valid
  // Shift-JIS and look like Japanese rather than Western text read as Shift-JIS; else EUC-JP
  // where they are valid EUC-JP; else windows-1252, which holds any byte.
  PageEncoding Verdict() const;

 private:
  std::size_t utf8_characters_ = 0;  // valid sequences of two bytes or more
  std::size_t utf8_invalid_ = 0;     // bytes in no valid sequence
  bool shift_jis_valid_ = true;
  std::size_t shift_jis_japanese_ = 0;  // pairs led by the kana and first-level kanji bytes
  std::size_t shift_jis_western_ = 0;   // pairs led by an accented letter before an ASCII letter,
                                        // and half-width katakana
  bool euc_jp_valid_ = true;
  std::size_t euc_jp_characters_ = 0;
};

// Whether the export's bytes must be looked at for its encoding: neither a byte order mark nor
// the head's declaration decides it.
bool BytesDecideEncoding(bool bom, std::string_view declared);

// The page's encoding: a BOM decides first, then the head's declaration (when its name is one
// this program can write), then the bytes.
PageEncoding DecidePageEncoding(bool bom, std::string_view declared, const EncodingSniffer& bytes);

// UTF-8 text in the page's charset, each character it cannot hold as a character reference.
// Text that is not valid UTF-8 is taken byte by byte as Latin-1.
std::string EncodeForPage(std::string_view utf8, PageCharset charset);

// "&", "<" and ">" as entities, so that a text given by the user stays text in the page.
std::string EscapeMarkup(std::string_view text);

}  // namespace slimmk

#endif  // SLIMMK_REWRITE_PAGE_ENCODING_H_
