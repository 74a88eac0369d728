#include "rewrite/line_edits.h"

#include <algorithm>
#include <cassert>

#include "platform/lowering.h"

std::ptrdiff_t Pos(std::string_view needle, std::string_view line) {
  if (needle.empty() || line.empty() || needle.size() > line.size()) return 0;
  std::size_t at = line.find(needle);
  return at == std::string_view::npos ? 0 : static_cast<std::ptrdiff_t>(at) + 1;
}

std::ptrdiff_t PosNoCase(std::string_view needle, std::string_view line) {
  std::string lowered_line(line);
  std::string lowered_needle(needle);
  if (!lowered_line.empty()) LowerAnsiBuffer(lowered_line.data(), lowered_line.size());
  if (!lowered_needle.empty()) LowerAnsiBuffer(lowered_needle.data(), lowered_needle.size());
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
