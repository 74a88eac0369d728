#include "rewrite/page_text.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>

#include "rewrite/ascii.h"
#include "rewrite/byte_scan.h"

namespace slimmk {

namespace {

// The names that browsers still read as characters without their ";" (HTML's older ones).
constexpr std::array<std::string_view, 106> kNamesWithoutSemicolon = {
    "AElig",  "AMP",    "Aacute", "Acirc",  "Agrave", "Aring",  "Atilde", "Auml",   "COPY",
    "Ccedil", "ETH",    "Eacute", "Ecirc",  "Egrave", "Euml",   "GT",     "Iacute", "Icirc",
    "Igrave", "Iuml",   "LT",     "Ntilde", "Oacute", "Ocirc",  "Ograve", "Oslash", "Otilde",
    "Ouml",   "QUOT",   "REG",    "THORN",  "Uacute", "Ucirc",  "Ugrave", "Uuml",   "Yacute",
    "aacute", "acirc",  "acute",  "aelig",  "agrave", "amp",    "aring",  "atilde", "auml",
    "brvbar", "ccedil", "cedil",  "cent",   "copy",   "curren", "deg",    "divide", "eacute",
    "ecirc",  "egrave", "eth",    "euml",   "frac12", "frac14", "frac34", "gt",     "iacute",
    "icirc",  "iexcl",  "igrave", "iquest", "iuml",   "laquo",  "lt",     "macr",   "micro",
    "middot", "nbsp",   "not",    "ntilde", "oacute", "ocirc",  "ograve", "ordf",   "ordm",
    "oslash", "otilde", "ouml",   "para",   "plusmn", "pound",  "quot",   "raquo",  "reg",
    "sect",   "shy",    "sup1",   "sup2",   "sup3",   "szlig",  "thorn",  "times",  "uacute",
    "ucirc",  "ugrave", "uml",    "uuml",   "yacute", "yen",    "yuml",
};

// The longest of the older names that `word` begins with; empty when none.
std::string_view LongestOldName(std::string_view word) {
  std::string_view longest;
  for (std::string_view name : kNamesWithoutSemicolon) {
    if (name.size() > longest.size() && word.starts_with(name)) longest = name;
  }
  return longest;
}

// Writes the reference that begins at text[at] ("&"), or "&amp;" where none begins there, and
// returns where the text goes on.
std::size_t AppendReference(std::string& out, std::string_view text, std::size_t at,
                            TextPlace place) {
  std::size_t i = at + 1;
  if (i < text.size() && text[i] == '#') {
    std::size_t digits = i + 1;
    const bool hex = digits < text.size() && (text[digits] == 'x' || text[digits] == 'X');
    if (hex) ++digits;
    std::size_t end = digits;
    while (end < text.size() && (hex ? IsAsciiHexDigit(text[end]) : IsAsciiDigit(text[end]))) {
      ++end;
    }
    if (end > digits) {
      // A browser reads the number with or without its ";"; the page gives it one, so that
      // nothing written after it can run on into it.
      out.append(text.substr(at, end - at));
      out += ';';
      return end < text.size() && text[end] == ';' ? end + 1 : end;
    }
    out += "&amp;";
    return at + 1;
  }
  std::size_t end = i;
  while (end < text.size() && IsAsciiAlnum(text[end])) ++end;
  if (end > i && end < text.size() && text[end] == ';') {
    // Known or not, a browser reads "&name;" the same here as in the export.
    out.append(text.substr(at, end + 1 - at));
    return end + 1;
  }
  const std::string_view old_name = LongestOldName(text.substr(i, end - i));
  // In an attribute a browser keeps "&copy=" and "&copyx" as written: an address's query.
  const std::size_t after = i + old_name.size();
  const bool read_as_character =
      !old_name.empty() &&
      (place == TextPlace::kContent ||
       (after >= text.size() || (!IsAsciiAlnum(text[after]) && text[after] != '=')));
  if (read_as_character) {
    out += '&';
    out += old_name;
    out += ';';
    return after;
  }
  out += "&amp;";
  return at + 1;
}

void AppendReplacementCharacter(std::string& out, PageCharset charset) {
  out += charset == PageCharset::kUtf8 ? "\xEF\xBF\xBD" : "&#xFFFD;";
}

// The bytes that stand for themselves wherever they are: ASCII but for markup, references,
// quotes, NUL and line breaks.
constexpr std::array<bool, 256> kPlainBytes = [] {
  std::array<bool, 256> plain{};
  for (int b = 0; b < 0x80; ++b) plain[b] = true;
  for (char c : {'<', '>', '&', '"', '\0', '\n'}) plain[static_cast<unsigned char>(c)] = false;
  return plain;
}();

// Where the run of plain bytes from `i` on ends: sixteen bytes at a time, as most of an address
// or a name is one run.
std::size_t PlainRunEnd(std::string_view raw, std::size_t i) {
  for (; i + Block16::kSize <= raw.size(); i += Block16::kSize) {
    const Block16 block(raw.data() + i);
    const std::uint32_t stops = block.Matches<'<', '>', '&', '"', '\0', '\n'>() | block.NotAscii();
    if (stops) return i + static_cast<std::size_t>(std::countr_zero(stops));
  }
  while (i < raw.size() && kPlainBytes[static_cast<unsigned char>(raw[i])]) ++i;
  return i;
}

// Where the run of characters of the charset from `i` on that each begin with a byte of 0x80 or
// more, and are valid, ends. UTF-8's three-byte characters (the Japanese among them) are told
// here without a call.
std::size_t EncodedRunEnd(std::string_view raw, std::size_t i, PageCharset charset) {
  while (i < raw.size()) {
    const auto lead = static_cast<unsigned char>(raw[i]);
    if (lead < 0x80) break;
    // E0 and ED have narrower second bytes (overlong forms, surrogates): CharacterLength's.
    if (charset == PageCharset::kUtf8 && lead > 0xE0 && lead <= 0xEF && lead != 0xED &&
        raw.size() - i >= 3 && (static_cast<unsigned char>(raw[i + 1]) & 0xC0) == 0x80 &&
        (static_cast<unsigned char>(raw[i + 2]) & 0xC0) == 0x80) {
      i += 3;
      continue;
    }
    const std::size_t length = CharacterLength(raw.substr(i), charset);
    if (length == 0) break;
    i += length;
  }
  return i;
}

}  // namespace

void AppendPageText(std::string& out, std::string_view raw, PageCharset charset, TextPlace place) {
  std::size_t i = 0;
  while (i < raw.size()) {
    // The bytes that stand for themselves, plain ASCII and valid characters of the charset in
    // turn, are appended as one piece.
    std::size_t run = PlainRunEnd(raw, i);
    while (run < raw.size() && static_cast<unsigned char>(raw[run]) >= 0x80) {
      const std::size_t encoded = EncodedRunEnd(raw, run, charset);
      if (encoded == run) break;
      run = PlainRunEnd(raw, encoded);
    }
    if (run > i) {
      out.append(raw.data() + i, run - i);
      i = run;
      if (i == raw.size()) break;
    }
    const char c = raw[i];
    if (static_cast<unsigned char>(c) >= 0x80) {
      AppendReplacementCharacter(out, charset);  // not valid in the charset: see EncodedRunEnd
      ++i;
      continue;
    }
    switch (c) {
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '&':
        i = AppendReference(out, raw, i, place);
        continue;
      case '"':
        out += place == TextPlace::kAttribute ? "&quot;" : "\"";
        break;
      case '\0':
        break;
      case '\n':
        if (place == TextPlace::kContent) out += c;
        break;
      default:
        out += c;
        break;
    }
    ++i;
  }
}

}  // namespace slimmk
