#include "rewrite/export_layout.h"

#include <cctype>
#include <string_view>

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

bool BeginsWithNoCase(std::string_view line, std::string_view tag) {
  while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
  if (line.size() < tag.size()) return false;
  for (std::size_t i = 0; i < tag.size(); ++i) {
    if (std::toupper(static_cast<unsigned char>(line[i])) != tag[i]) return false;
  }
  return true;
}

// The names after every "charset=" in a line.
bool DeclaresOtherThanShiftJis(std::string_view line) {
  std::string lowered(line);
  for (char& c : lowered) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  std::size_t at = 0;
  while ((at = lowered.find("charset", at)) != std::string::npos) {
    std::size_t i = at + 7;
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

}  // namespace

bool IsClassicExport(TStringList& document) {
  if (document.Count() <= kHeadingLine) return false;
  if (StartsWithUtf8Bom(View(document, 0))) return false;
  if (!BeginsWithNoCase(View(document, kTitleLine), "<TITLE>") ||
      !BeginsWithNoCase(View(document, kHeadingLine), "<H1>")) {
    return false;
  }
  for (std::ptrdiff_t i = 0; i <= kHeadingLine; ++i) {
    if (DeclaresOtherThanShiftJis(View(document, i))) return false;
  }
  Utf8Check check;
  for (std::ptrdiff_t i = 0; i < document.Count(); ++i) {
    check.Feed(View(document, i));
    if (!check.Valid() && check.SawNonAscii()) return true;
  }
  return !(check.Valid() && check.SawNonAscii());
}

}  // namespace slimmk
