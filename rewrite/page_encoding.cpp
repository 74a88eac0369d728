/*
 * Settles the charset of a page and writes text in it. A charset name declared in the head goes
 * through CharsetFromName, while the export's lines may be fed to an EncodingSniffer, which
 * follows three encodings side by side and only counts. DecidePageEncoding brings these together
 * and asks the sniffer for its Verdict last, so the lines must have been fed by then. The charset
 * it returns is what EncodeForPage needs to turn UTF-8 text into the page's bytes. CharacterLength
 * holds the byte rules the sniffer relies on; Utf8Check holds the UTF-8 ones again in a form that
 * keeps its state between pieces.
 */
#include "rewrite/page_encoding.h"

#include <algorithm>

#include "platform/text_encoding.h"
#include "rewrite/ascii.h"
#include "rewrite/byte_scan.h"

namespace slimmk {

namespace {

// CharsetFromName compares with lower-case literals, so a name has to be brought to that form
// first. It works on a copy, and the declared spelling stays as it was.
std::string Lowered(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = AsciiLower(c);
  return out;
}

// A declared name goes back into the page's META line: only the letters of a charset name pass.
bool IsPlainName(std::string_view name) {
  if (name.empty() || name.size() > 40) return false;
  for (char c : name) {
    if (!IsAsciiAlnum(c) && c != '-' && c != '_' && c != '.' && c != ':') {
      return false;
    }
  }
  return true;
}

// The Chinese and Korean double-byte charsets. Like Shift-JIS they keep ASCII as ASCII, and the
// second byte of a character is never one that markup is made of ("<", ">", quotes, "=", "&").
bool IsAsciiSafeEastAsian(const std::string& n) {
  // The names are compared whole and already lowered, so a new one must be added in lower case.
  return n == "gbk" || n == "x-gbk" || n == "gb2312" || n == "gb18030" || n == "cp936" ||
         n == "windows-936" || n == "euc-cn" || n == "big5" || n == "big5-hkscs" ||
         n == "cn-big5" || n == "x-x-big5" || n == "cp950" || n == "euc-kr" ||
         n == "ks_c_5601-1987" || n == "windows-949" || n == "cp949";
}

}  // namespace

bool StartsWithUtf8Bom(std::string_view bytes) { return bytes.starts_with(kUtf8Bom); }

// The ranges give one to four bytes. U+00E9 takes two: 0xE9 >> 6 is 3, giving C3, and the low six
// bits 0x29 give A9. The caller must pass a real code point, not a surrogate or a value past
// U+10FFFF; EncodeForPage does, as its values come from checked UTF-8 or a single byte.
void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

std::optional<PageCharset> CharsetFromName(std::string_view name) {
  // An empty name matches nothing below and ends as nullopt, like an unknown one.
  const std::string n = Lowered(name);
  if (n == "utf-8" || n == "utf8") return PageCharset::kUtf8;
  if (n == "shift_jis" || n == "shift-jis" || n == "sjis" || n == "x-sjis" || n == "ms_kanji" ||
      n == "csshiftjis" || n == "windows-31j" || n == "cp932" || n == "ms932") {
    return PageCharset::kShiftJis;
  }
  // An ISO-2022-JP export was turned into EUC-JP as it was loaded.
  if (n == "euc-jp" || n == "x-euc-jp" || n == "eucjp" || n == "cseucpkdfmtjapanese" ||
      n == "iso-2022-jp" || n == "csiso2022jp") {
    return PageCharset::kEucJp;
  }
  if (n.starts_with("iso-8859-") || n.starts_with("windows-125") || n == "us-ascii" ||
      n == "ascii" || n == "latin1" || n == "iso_8859-1" || n == "l1" || n == "macintosh" ||
      n == "x-mac-roman" || n == "koi8-r" || n == "koi8-u" || n == "tis-620" ||
      n == "windows-874" || IsAsciiSafeEastAsian(n)) {
    // The prefix tests above accept whatever follows "iso-8859-" or "windows-125", so the name is
    // checked in full here before it can be kept as declared.
    if (IsPlainName(name)) return PageCharset::kOtherAscii;
  }
  return std::nullopt;
}

// The state outlives the call: a character split between two pieces is followed across them. Once
// invalid, the check stays so, and further bytes are not looked at.
void Utf8Check::Feed(std::string_view bytes) {
  for (unsigned char b : bytes) {
    if (!valid_) return;
    if (pending_ > 0) {
      if (b < lower_ || b > upper_) {
        valid_ = false;
        return;
      }
      // The narrowed bounds hold for the first continuation byte only. After E0 the next byte must
      // be A0 to BF, but the one after it may again be 80 to BF.
      lower_ = 0x80;
      upper_ = 0xBF;
      --pending_;
      continue;
    }
    if (b < 0x80) continue;
    // Set before the byte is judged, so a lone 0x80 counts as non-ASCII as well as invalid.
    non_ascii_ = true;
    // The bounds of the first continuation byte rule out overlong forms, surrogates and code
    // points past U+10FFFF.
    if (b >= 0xC2 && b <= 0xDF) {
      pending_ = 1;
    } else if (b >= 0xE0 && b <= 0xEF) {
      pending_ = 2;
      if (b == 0xE0) lower_ = 0xA0;
      if (b == 0xED) upper_ = 0x9F;
    } else if (b >= 0xF0 && b <= 0xF4) {
      pending_ = 3;
      if (b == 0xF0) lower_ = 0x90;
      if (b == 0xF4) upper_ = 0x8F;
    } else {
      // Reached by a continuation byte with no lead, by C0 and C1, and by F5 to FF.
      valid_ = false;
    }
  }
}

std::size_t CharacterLength(std::string_view bytes, PageCharset charset) {
  if (bytes.empty()) return 0;
  // Reads past the end as 0, which lies in none of the ranges for second and later bytes. A
  // character cut off by the end thus fails its range test without a length check of its own.
  const auto at = [&bytes](std::size_t i) {
    return i < bytes.size() ? static_cast<unsigned char>(bytes[i]) : 0u;
  };
  const unsigned lead = at(0);
  if (lead < 0x80) return 1;
  const auto in = [](unsigned b, unsigned low, unsigned high) { return b >= low && b <= high; };
  switch (charset) {
    case PageCharset::kUtf8: {
      // The bounds of the first continuation byte rule out overlong forms, surrogates and code
      // points past U+10FFFF.
      std::size_t length;
      unsigned low = 0x80, high = 0xBF;
      if (in(lead, 0xC2, 0xDF)) {
        length = 2;
      } else if (in(lead, 0xE0, 0xEF)) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
      } else if (in(lead, 0xF0, 0xF4)) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
      } else {
        return 0;
      }
      if (!in(at(1), low, high)) return 0;
      for (std::size_t k = 2; k < length; ++k) {
        if (!in(at(k), 0x80, 0xBF)) return 0;
      }
      return length;
    }
    case PageCharset::kShiftJis:
      // 0x80 and the half-width katakana A1 to DF stand alone. A0 and FD to FF begin nothing and
      // fall through to 0.
      if (lead == 0x80 || in(lead, 0xA1, 0xDF)) return 1;
      // The second byte may be an ASCII letter, as in 8B 43, where 43 is "C". A caller must
      // therefore step over both bytes together. 0x7F is left out.
      if ((in(lead, 0x81, 0x9F) || in(lead, 0xE0, 0xFC)) &&
          (in(at(1), 0x40, 0x7E) || in(at(1), 0x80, 0xFC))) {
        return 2;
      }
      return 0;
    case PageCharset::kEucJp:
      // 8E and 8F lie below the general lead range of A1 to FE and have their own forms: 8E takes
      // one more byte, 8F takes two.
      if (lead == 0x8E) return in(at(1), 0xA1, 0xDF) ? 2 : 0;
      if (lead == 0x8F) return in(at(1), 0xA1, 0xFE) && in(at(2), 0xA1, 0xFE) ? 3 : 0;
      return in(lead, 0xA1, 0xFE) && in(at(1), 0xA1, 0xFE) ? 2 : 0;
    case PageCharset::kOtherAscii:
      return 1;
  }
  return 1;
}

void EncodingSniffer::FeedLine(std::string_view line) {
  // ASCII is a character of its own in each charset: the text before the first other byte
  // (all of it, in most exports) is passed over sixteen bytes at a time.
  line.remove_prefix(AsciiPrefixLength(line.data(), line.size()));
  // Each charset is followed on its own: their characters begin at different bytes.
  const auto ascii = [&line](std::size_t i) { return static_cast<unsigned char>(line[i]) < 0x80; };
  // An invalid byte is counted and only that byte is skipped, so in "caf\xE9</A>" the reading goes
  // on at "<". This pass does not stop at errors because Verdict weighs them against the
  // characters.
  for (std::size_t i = 0; i < line.size();) {
    if (ascii(i)) {
      ++i;
      continue;
    }
    const std::size_t length = CharacterLength(line.substr(i), PageCharset::kUtf8);
    if (length == 0) {
      ++utf8_invalid_;
      ++i;
    } else {
      if (length > 1) ++utf8_characters_;
      i += length;
    }
  }
  // One invalid byte ends this pass for the whole export, as the flag is kept for later lines. The
  // EUC-JP pass works the same way.
  for (std::size_t i = 0; shift_jis_valid_ && i < line.size();) {
    if (ascii(i)) {
      ++i;
      continue;
    }
    const std::size_t length = CharacterLength(line.substr(i), PageCharset::kShiftJis);
    const auto lead = static_cast<unsigned char>(line[i]);
    if (length == 0) {
      shift_jis_valid_ = false;
    } else if (length == 2) {
      const char trail = line[i + 1];
      // Leads 81 to 9F speak for Japanese. A lead of E0 or more counts as Western only before a
      // letter, as in E9 72, the "ér" of a windows-1252 page; before another byte it counts for
      // neither side.
      if (lead <= 0x9F) {
        ++shift_jis_japanese_;
      } else if (IsAsciiAlpha(trail)) {
        ++shift_jis_western_;  // "é" + "t" reads as one kanji of the second level
      }
    } else if (lead >= 0xA1) {
      ++shift_jis_western_;  // "ß", "Ü" read as half-width katakana
    }
    i += std::max<std::size_t>(length, 1);
  }
  for (std::size_t i = 0; euc_jp_valid_ && i < line.size();) {
    if (ascii(i)) {
      ++i;
      continue;
    }
    const std::size_t length = CharacterLength(line.substr(i), PageCharset::kEucJp);
    if (length == 0) {
      euc_jp_valid_ = false;
    } else if (length > 1) {
      ++euc_jp_characters_;
    }
    i += std::max<std::size_t>(length, 1);
  }
}

PageEncoding EncodingSniffer::Verdict() const {
  // Text in pure ASCII has both counts at 0 and ends here as UTF-8. With errors the characters
  // must outnumber them: one of each is not enough.
  if (utf8_invalid_ == 0 || utf8_characters_ > utf8_invalid_) {
    return {PageCharset::kUtf8, "UTF-8", false};
  }
  // EUC-JP text seldom gets through here: its bytes A4 AA, for one, read as two half-width
  // katakana and count as Western.
  if (shift_jis_valid_ && shift_jis_japanese_ > shift_jis_western_) {
    return {PageCharset::kShiftJis, "Shift_JIS", false};
  }
  if (euc_jp_valid_ && euc_jp_characters_ > 0) return {PageCharset::kEucJp, "EUC-JP", false};
  return {PageCharset::kOtherAscii, "windows-1252", false};
}

bool BytesDecideEncoding(bool bom, std::string_view declared) {
  // Mirrors the first two decisions of DecidePageEncoding; a change to their order or conditions
  // has to be made in both.
  return !bom && !CharsetFromName(declared);
}

PageEncoding DecidePageEncoding(bool bom, std::string_view declared, const EncodingSniffer& bytes) {
  if (bom) return {PageCharset::kUtf8, "UTF-8", true};
  if (const auto charset = CharsetFromName(declared)) {
    switch (*charset) {
      case PageCharset::kUtf8:
        return {PageCharset::kUtf8, "UTF-8", false};
      case PageCharset::kShiftJis:
        return {PageCharset::kShiftJis, "Shift_JIS", false};
      case PageCharset::kEucJp:
        return {PageCharset::kEucJp, "EUC-JP", false};
      case PageCharset::kOtherAscii:
        // This value stands for many charsets, so the declared name must be carried along to tell
        // which. It has passed IsPlainName inside CharsetFromName.
        return {PageCharset::kOtherAscii, std::string(declared), false};
    }
  }
  return bytes.Verdict();
}

std::string EncodeForPage(std::string_view utf8, PageCharset charset) {
  std::string out;
  std::size_t i = 0;
  while (i < utf8.size()) {
    // One character: its bytes if they form valid UTF-8, else the single byte as Latin-1.
    const auto lead = static_cast<unsigned char>(utf8[i]);
    // A first guess from the lead byte alone. A stray 80 to BF gets 2 here and is then refused by
    // the check.
    std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
    Utf8Check check;
    check.Feed(utf8.substr(i, length));
    char32_t cp;
    if (i + length <= utf8.size() && check.Valid()) {
      // The mask strips the length bits from the lead, and each later byte adds six bits: E3 81 8A
      // gives 3, then 0xC1, then 0x304A.
      cp = length == 1 ? lead : length == 2 ? lead & 0x1F : length == 3 ? lead & 0x0F : lead & 0x07;
      for (std::size_t k = 1; k < length; ++k) cp = (cp << 6) | (utf8[i + k] & 0x3F);
    } else {
      // Only this byte is used up and the next one is tried afresh, so a cut-off E3 81 becomes the
      // two characters U+00E3 and U+0081.
      cp = lead;
      length = 1;
    }
    i += length;

    std::string bytes;
    if (cp < 0x80) {
      // Built with a length, so that even a NUL gives one byte and is not taken for the empty
      // result below.
      bytes = std::string(1, static_cast<char>(cp));
    } else if (charset == PageCharset::kUtf8) {
      AppendUtf8(bytes, cp);
    } else if (charset == PageCharset::kShiftJis) {
      bytes = EncodeCharacter(cp, JapaneseEncoding::kShiftJis);
    } else if (charset == PageCharset::kEucJp) {
      bytes = EncodeCharacter(cp, JapaneseEncoding::kEucJp);
    }
    // Empty bytes mean that the charset has no form for the character. kOtherAscii has no branch
    // above, so what is not ASCII ends here, in decimal: U+1F600 becomes "&#128512;".
    if (bytes.empty()) bytes = "&#" + std::to_string(static_cast<unsigned long>(cp)) + ";";
    out += bytes;
  }
  return out;
}

// One pass over the input, so the "&" of an entity just written is not escaped again. Quotes stay
// as they are, which suits text between tags. Call it before EncodeForPage, or the "&" of its
// character references would be escaped too.
std::string EscapeMarkup(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c == '&') {
      out += "&amp;";
    } else if (c == '<') {
      out += "&lt;";
    } else if (c == '>') {
      out += "&gt;";
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace slimmk
