#include "rewrite/line_edits.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <string>

#include "platform/locale.h"
#include "rewrite/byte_scan.h"

namespace slimmk {

std::size_t FindAsciiNoCase(std::string_view needle, std::string_view text) {
  if (needle.empty() || needle.size() > text.size()) return std::string_view::npos;
  std::string lowered(needle);
  for (char& c : lowered) c = LowerAscii(c);
  // Anchored on a byte that has no case, where the needle has one ("<", "_", a blank): that
  // byte can be looked for with memchr.
  const auto anchor = static_cast<std::size_t>(
      std::find_if(lowered.begin(), lowered.end(),
                   [](char c) { return LowerAscii(c) == c && !(c >= 'a' && c <= 'z'); }) -
      lowered.begin());
  const std::size_t last = text.size() - needle.size();
  if (anchor == lowered.size()) {
    for (std::size_t at = 0; at <= last; ++at) {
      if (EqualsNoCase(text.data() + at, lowered.data(), lowered.size())) return at;
    }
    return std::string_view::npos;
  }
  const char* const begin = text.data();
  for (std::size_t at = anchor; at <= last + anchor;) {
    const void* hit = std::memchr(begin + at, lowered[anchor], last + anchor - at + 1);
    if (!hit) break;
    const std::size_t start =
        static_cast<std::size_t>(static_cast<const char*>(hit) - begin) - anchor;
    if (EqualsNoCase(begin + start, lowered.data(), lowered.size())) return start;
    at = start + anchor + 1;
  }
  return std::string_view::npos;
}

std::ptrdiff_t Pos(std::string_view needle, std::string_view line) {
  if (needle.empty() || line.empty() || needle.size() > line.size()) return 0;
  std::size_t at = line.find(needle);
  return at == std::string_view::npos ? 0 : static_cast<std::ptrdiff_t>(at) + 1;
}

std::ptrdiff_t PosNoCase(std::string_view needle, std::string_view line) {
  if (needle.empty() || line.empty() || needle.size() > line.size()) return 0;
  // The lowering lowers ASCII letters and leaves every other ASCII byte alone; with a plain
  // ASCII needle that lowering can be done byte by byte during the search, without copies.
  if (std::all_of(needle.begin(), needle.end(),
                  [](char c) { return static_cast<unsigned char>(c) < 0x80; }) &&
      kLoweringKeepsAscii) {
    const std::size_t at = FindAsciiNoCase(needle, line);
    return at == std::string_view::npos ? 0 : static_cast<std::ptrdiff_t>(at) + 1;
  }
  return PosInLoweredCopies(needle, line);
}

std::ptrdiff_t PosInLoweredCopies(std::string_view needle, std::string_view line) {
  if (needle.empty() || line.empty() || needle.size() > line.size()) return 0;
  std::string lowered_line(line);
  std::string lowered_needle(needle);
  LowerAnsiBuffer(lowered_line.data(), lowered_line.size());
  LowerAnsiBuffer(lowered_needle.data(), lowered_needle.size());
  return Pos(lowered_needle, lowered_line);
}

void DeleteChars(std::string& line, std::ptrdiff_t start, std::ptrdiff_t count) {
  const auto length = static_cast<std::ptrdiff_t>(line.size());
  if (start < 1 || start > length || count <= 0) return;
  const std::ptrdiff_t n = std::min(count, length - start + 1);
  line.erase(static_cast<std::size_t>(start - 1), static_cast<std::size_t>(n));
}

void InsertChars(std::string_view text, std::string& line, std::ptrdiff_t position) {
  if (text.empty()) return;
  const auto length = static_cast<std::ptrdiff_t>(line.size());
  position = std::clamp<std::ptrdiff_t>(position, 1, length + 1);
  line.insert(static_cast<std::size_t>(position - 1), text);
}

void SetByte(std::string& line, std::ptrdiff_t position, char byte) {
  assert(position >= 1 && position <= static_cast<std::ptrdiff_t>(line.size()));
  line[static_cast<std::size_t>(position - 1)] = byte;
}

}  // namespace slimmk
