/*
 * Searches and edits one line by 1-based byte position, turning each position into a 0-based
 * offset only at the string call. The functions share no state, and multi-byte characters get no
 * special treatment.
 */
#include "rewrite/line_edits.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <string>

#include "rewrite/ascii.h"

namespace slimmk {

std::ptrdiff_t Pos(std::string_view needle, std::string_view line) {
  // find would report an empty needle at offset 0, which would come out as position 1, so it is
  // turned away first.
  if (needle.empty() || line.empty() || needle.size() > line.size()) return 0;
  std::size_t at = line.find(needle);
  return at == std::string_view::npos ? 0 : static_cast<std::ptrdiff_t>(at) + 1;
}

std::ptrdiff_t PosNoCase(std::string_view needle, std::string_view line) {
  // An empty needle is not caught here: the result is 0 only if FindNoCase returns npos for it.
  if (line.empty()) return 0;
  // Lowering keeps every byte in its place and changes only A to Z, so the lowered copies'
  // find is the find apart from ASCII case, made where the line stands.
  const std::size_t at = FindNoCase(line, needle);
  return at == std::string_view::npos ? 0 : static_cast<std::ptrdiff_t>(at) + 1;
}

std::ptrdiff_t PosInLoweredCopies(std::string_view needle, std::string_view line) {
  if (needle.empty() || line.empty() || needle.size() > line.size()) return 0;
  std::string lowered_line(line);
  std::string lowered_needle(needle);
  for (char& c : lowered_line) c = AsciiLower(c);
  for (char& c : lowered_needle) c = AsciiLower(c);
  return Pos(lowered_needle, lowered_line);
}

void DeleteChars(std::string& line, std::ptrdiff_t start, std::ptrdiff_t count) {
  const auto length = static_cast<std::ptrdiff_t>(line.size());
  if (start < 1 || start > length || count <= 0) return;
  // Comparing with what is left avoids start + count, which could overflow: in "abcdef", start 4
  // and count 100 give min(100, 3) = 3.
  const std::ptrdiff_t n = std::min(count, length - start + 1);
  line.erase(static_cast<std::size_t>(start - 1), static_cast<std::size_t>(n));
}

void InsertChars(std::string_view text, std::string& line, std::ptrdiff_t position) {
  if (text.empty()) return;
  const auto length = static_cast<std::ptrdiff_t>(line.size());
  // Keeps the offset within 0..length, since insert throws beyond the end.
  position = std::clamp<std::ptrdiff_t>(position, 1, length + 1);
  line.insert(static_cast<std::size_t>(position - 1), text);
}

void SetByte(std::string& line, std::ptrdiff_t position, char byte) {
  // Checked only in builds with assertions, so callers must keep the range; an empty line has no
  // valid position.
  assert(position >= 1 && position <= static_cast<std::ptrdiff_t>(line.size()));
  line[static_cast<std::size_t>(position - 1)] = byte;
}

}  // namespace slimmk
