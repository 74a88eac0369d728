#include "rewrite/export_layout.h"

#include <cstring>
#include <string_view>

#include "rewrite/ascii.h"
#include "rewrite/byte_scan.h"
#include "rewrite/line_list.h"
#include "rewrite/page_encoding.h"

namespace slimmk {

namespace {

constexpr std::ptrdiff_t kTitleLine = 4;
constexpr std::ptrdiff_t kHeadingLine = 5;

std::string_view View(TStringList& document, std::ptrdiff_t i) {
  const std::span<char> bytes = document.LineBytes(i);
  return {bytes.data(), bytes.size()};
}

// Whether `tag` begins the line after its blanks, in any letter case.
bool TagAfterBlanks(std::string_view line, std::string_view tag) {
  while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
  return StartsWithNoCase(line, tag);
}

// The names after every "charset=" in a line.
bool DeclaresOtherThanShiftJis(std::string_view line) {
  std::size_t at = 0;
  for (std::size_t found;
       (found = FindNoCase(line.substr(at), "charset")) != std::string_view::npos;) {
    std::size_t i = at + found + 7;
    at = i;
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    if (i >= line.size() || line[i] != '=') continue;
    ++i;
    while (i < line.size() && (line[i] == ' ' || line[i] == '"' || line[i] == '\'')) ++i;
    const std::size_t start = i;
    while (i < line.size() && line[i] != '"' && line[i] != '\'' && line[i] != ';' &&
           line[i] != '>' && line[i] != ' ' && line[i] != '/') {
      ++i;
    }
    if (CharsetFromName(line.substr(start, i - start)) != PageCharset::kShiftJis) return true;
  }
  return false;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The longest start of `text` that can stand in a name or an address of the export: no byte of
// markup ("<", ">", a double quote) and no control byte, of which ESC would have a browser read
// the page as ISO-2022-JP, whose characters can swallow the quote that ends an address.
std::size_t PlainLength(std::string_view text) {
  return PlainPrefixLength<'<', '>', '"'>(text.data(), text.size());
}

// IE5 writes its tags in capitals: the bytes as they are are tried first, which is most of the
// time taken on an export of a million lines, and letter case only where they differ.
template <std::size_t kN>
bool StartsWithTag(std::string_view text, const char (&upper)[kN]) {
  constexpr std::size_t n = kN - 1;
  return text.size() >= n &&
         (std::memcmp(text.data(), upper, n) == 0 || EqualNoCase(text.substr(0, n), {upper, n}));
}

// The attributes that IE5 writes into a folder's or a link's tag, told by their first letter;
// gives the length of the name (with '="' for a date), 0 for any other. Whatever stands between
// the address and "ADD_DATE" stays on the page, so no other name is taken: an event handler
// would be live there.
std::size_t Ie5Attribute(std::string_view rest) {
  if (rest.empty()) return 0;
  switch (AsciiLower(rest.front())) {
    case 'f':
      return StartsWithTag(rest, "FOLDED") ? 6 : 0;
    case 'a':
      return StartsWithTag(rest, "ADD_DATE=\"") ? 10 : 0;
    case 'l':
      if (StartsWithTag(rest, "LAST_VISIT=\"")) return 12;
      return StartsWithTag(rest, "LAST_MODIFIED=\"") ? 15 : 0;
    default:
      return 0;
  }
}

// Reads the attributes after a tag's name or address up to the tag's ">": each after blanks,
// FOLDED bare, a date as digits in double quotes. Digits only: the rules cut from the first
// "ADD_DATE" of the line to the next ">", which must be the tag's own.
bool SkipIe5Attributes(std::string_view& rest) {
  while (!rest.empty() && rest.front() != '>') {
    if (!IsBlank(rest.front())) return false;
    while (!rest.empty() && IsBlank(rest.front())) rest.remove_prefix(1);
    const std::size_t name = Ie5Attribute(rest);
    if (name == 0) return false;
    rest.remove_prefix(name);
    if (name != sizeof "FOLDED" - 1) {  // a date: its digits in double quotes
      while (!rest.empty() && IsAsciiDigit(rest.front())) rest.remove_prefix(1);
      if (rest.empty() || rest.front() != '"') return false;
      rest.remove_prefix(1);
    }
    if (!rest.empty() && !IsBlank(rest.front()) && rest.front() != '>') return false;
  }
  if (rest.empty()) return false;
  rest.remove_prefix(1);
  return true;
}

}  // namespace

bool IsIe5EntryLine(std::string_view line) {
  while (!line.empty() && IsBlank(line.front())) line.remove_prefix(1);
  while (!line.empty() && IsBlank(line.back())) line.remove_suffix(1);
  if (line.empty() || EqualNoCase(line, "<DL><p>") || EqualNoCase(line, "</DL><p>") ||
      EqualNoCase(line, "<DL>") || EqualNoCase(line, "</DL>")) {
    return true;
  }
  if (!StartsWithTag(line, "<DT><")) return false;
  std::string_view rest = line.substr(5);
  std::string_view end_tag;
  if (StartsWithTag(rest, "H3")) {
    rest.remove_prefix(2);
    end_tag = "</H3>";
  } else if (StartsWithTag(rest, "A HREF=\"")) {
    rest.remove_prefix(8);
    const std::size_t address = PlainLength(rest);
    // The rules would cut a link's dates from an "ADD_DATE" in its address, leaving the
    // address's quote open.
    if (address == rest.size() || rest[address] != '"' ||
        FindNoCase(rest.substr(0, address), "ADD_DATE") != std::string_view::npos) {
      return false;
    }
    rest.remove_prefix(address + 1);
    end_tag = "</A>";
  } else {
    return false;
  }
  if (!SkipIe5Attributes(rest)) return false;
  rest.remove_prefix(PlainLength(rest));
  return rest == end_tag || EqualNoCase(rest, end_tag);
}

bool IsClassicExport(TStringList& document) {
  if (document.Count() <= kHeadingLine) return false;
  if (StartsWithUtf8Bom(View(document, 0))) return false;
  if (!TagAfterBlanks(View(document, kTitleLine), "<TITLE>") ||
      !TagAfterBlanks(View(document, kHeadingLine), "<H1>")) {
    return false;
  }
  for (std::ptrdiff_t i = 0; i <= kHeadingLine; ++i) {
    if (DeclaresOtherThanShiftJis(View(document, i))) return false;
  }
  // One walk: every entry line of IE5's forms, and the bytes no UTF-8 with other than ASCII
  // (told as soon as a byte shows it).
  Utf8Check check;
  bool other_than_utf8 = false;
  for (std::ptrdiff_t i = 0; i < document.Count(); ++i) {
    const std::string_view line = View(document, i);
    if (i > kHeadingLine && !IsIe5EntryLine(line)) return false;
    if (!other_than_utf8) {
      check.Feed(line);
      other_than_utf8 = !check.Valid() && check.SawNonAscii();
    }
  }
  return other_than_utf8 || !(check.Valid() && check.SawNonAscii());
}

}  // namespace slimmk
