#include "rewrite/page_encoding.h"

#include <cctype>

#include "platform/text_encoding.h"

namespace slimmk {

namespace {

std::string Lowered(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// A declared name goes back into the page's META line: only the letters of a charset name pass.
bool IsPlainName(std::string_view name) {
  if (name.empty() || name.size() > 40) return false;
  for (char c : name) {
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_' && c != '.' &&
        c != ':') {
      return false;
    }
  }
  return true;
}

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

// The Chinese and Korean double-byte charsets. Like Shift-JIS they keep ASCII as ASCII, and the
// second byte of a character is never one that markup is made of ("<", ">", quotes, "=", "&").
bool IsAsciiSafeEastAsian(const std::string& n) {
  return n == "gbk" || n == "x-gbk" || n == "gb2312" || n == "gb18030" || n == "cp936" ||
         n == "windows-936" || n == "euc-cn" || n == "big5" || n == "big5-hkscs" ||
         n == "cn-big5" || n == "x-x-big5" || n == "cp950" || n == "euc-kr" ||
         n == "ks_c_5601-1987" || n == "windows-949" || n == "cp949";
}

}  // namespace

bool StartsWithUtf8Bom(std::string_view bytes) { return bytes.starts_with(kUtf8Bom); }

std::optional<PageCharset> CharsetFromName(std::string_view name) {
  const std::string n = Lowered(name);
  if (n == "utf-8" || n == "utf8") return PageCharset::kUtf8;
  if (n == "shift_jis" || n == "shift-jis" || n == "sjis" || n == "x-sjis" || n == "ms_kanji" ||
      n == "csshiftjis" || n == "windows-31j" || n == "cp932" || n == "ms932") {
    return PageCharset::kShiftJis;
  }
  if (n == "euc-jp" || n == "x-euc-jp" || n == "eucjp" || n == "cseucpkdfmtjapanese") {
    return PageCharset::kEucJp;
  }
  if (n.starts_with("iso-8859-") || n.starts_with("windows-125") || n == "us-ascii" ||
      n == "ascii" || n == "latin1" || n == "iso_8859-1" || n == "l1" || n == "macintosh" ||
      n == "x-mac-roman" || n == "koi8-r" || n == "koi8-u" || n == "tis-620" ||
      n == "windows-874" || IsAsciiSafeEastAsian(n)) {
    if (IsPlainName(name)) return PageCharset::kOtherAscii;
  }
  return std::nullopt;
}

void Utf8Check::Feed(std::string_view bytes) {
  for (unsigned char b : bytes) {
    if (!valid_) return;
    if (pending_ > 0) {
      if (b < lower_ || b > upper_) {
        valid_ = false;
        return;
      }
      lower_ = 0x80;
      upper_ = 0xBF;
      --pending_;
      continue;
    }
    if (b < 0x80) continue;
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
      valid_ = false;
    }
  }
}

PageEncoding DecidePageEncoding(bool bom, std::string_view declared, bool valid_utf8) {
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
        return {PageCharset::kOtherAscii, std::string(declared), false};
    }
  }
  if (valid_utf8) return {PageCharset::kUtf8, "UTF-8", false};
  return {PageCharset::kShiftJis, "Shift_JIS", false};
}

std::string EncodeForPage(std::string_view utf8, PageCharset charset) {
  std::string out;
  std::size_t i = 0;
  while (i < utf8.size()) {
    // One character: its bytes if they form valid UTF-8, else the single byte as Latin-1.
    const auto lead = static_cast<unsigned char>(utf8[i]);
    std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
    Utf8Check check;
    check.Feed(utf8.substr(i, length));
    char32_t cp;
    if (i + length <= utf8.size() && check.Valid()) {
      cp = length == 1 ? lead : length == 2 ? lead & 0x1F : length == 3 ? lead & 0x0F : lead & 0x07;
      for (std::size_t k = 1; k < length; ++k) cp = (cp << 6) | (utf8[i + k] & 0x3F);
    } else {
      cp = lead;
      length = 1;
    }
    i += length;

    std::string bytes;
    if (cp < 0x80) {
      bytes = std::string(1, static_cast<char>(cp));
    } else if (charset == PageCharset::kUtf8) {
      AppendUtf8(bytes, cp);
    } else if (charset == PageCharset::kShiftJis) {
      bytes = EncodeCharacter(cp, JapaneseEncoding::kShiftJis);
    } else if (charset == PageCharset::kEucJp) {
      bytes = EncodeCharacter(cp, JapaneseEncoding::kEucJp);
    }
    if (bytes.empty()) bytes = "&#" + std::to_string(static_cast<unsigned long>(cp)) + ";";
    out += bytes;
  }
  return out;
}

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
