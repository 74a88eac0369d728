// ASCII letters, digits and letter case, the same under every locale and on every system: the
// program was written for code page 932, whose lowering changes only A to Z, and a page must
// not depend on the terminal's LC_CTYPE nor differ between the terminal program, the Windows
// program and the web page. Every byte of 0x80 and above is no letter, no digit and has no case.
// Arguments go text first, then what is looked for in it, as std::string_view's own members.
#ifndef SLIMMK_REWRITE_ASCII_H_
#define SLIMMK_REWRITE_ASCII_H_

#include <cstddef>
#include <string_view>

namespace slimmk {

constexpr bool IsAsciiUpper(char c) { return c >= 'A' && c <= 'Z'; }
constexpr bool IsAsciiAlpha(char c) { return IsAsciiUpper(c) || (c >= 'a' && c <= 'z'); }
constexpr bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }
constexpr bool IsAsciiAlnum(char c) { return IsAsciiAlpha(c) || IsAsciiDigit(c); }
constexpr bool IsAsciiHexDigit(char c) {
  return IsAsciiDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// A to Z lowered; every other byte as it is.
constexpr char AsciiLower(char c) { return IsAsciiUpper(c) ? static_cast<char>(c + 32) : c; }

// True when `a` and `b` have the same bytes apart from the case of ASCII letters.
constexpr bool EqualNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
  }
  return true;
}

// True when `text` begins with `prefix` apart from the case of ASCII letters.
constexpr bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && EqualNoCase(text.substr(0, prefix.size()), prefix);
}

// The 0-based offset of the first place where `needle` stands in `text` apart from the case of
// ASCII letters; npos when it stands nowhere or is empty. Anchored with memchr on a byte of the
// needle that has no case, where it has one.
std::size_t FindNoCase(std::string_view text, std::string_view needle);

}  // namespace slimmk

#endif  // SLIMMK_REWRITE_ASCII_H_
