#include "rewrite/line_list.h"

#include <utility>

#include "platform/exceptions.h"
#include "platform/file_io.h"

void TStringList::CheckIndex(std::ptrdiff_t index, std::ptrdiff_t limit) const {
  if (index < 0 || index >= limit) throw EStringListError(index);
}

std::string TStringList::Get(std::ptrdiff_t index) const {
  CheckIndex(index, Count());
  return lines_[static_cast<std::size_t>(index)];
}

void TStringList::Put(std::ptrdiff_t index, std::string text) {
  CheckIndex(index, Count());
  lines_[static_cast<std::size_t>(index)] = std::move(text);
}

void TStringList::Insert(std::ptrdiff_t index, std::string text) {
  CheckIndex(index, Count() + 1);
  lines_.insert(lines_.begin() + index, std::move(text));
}

void TStringList::Delete(std::ptrdiff_t index) {
  CheckIndex(index, Count());
  lines_.erase(lines_.begin() + index);
}

std::ptrdiff_t TStringList::Add(std::string text) {
  lines_.push_back(std::move(text));
  return Count() - 1;
}

void TStringList::SetText(std::string_view bytes) {
  lines_.clear();
  std::size_t pos = 0;
  const std::size_t end = bytes.size();
  // A line break is CR LF, a lone CR or a lone LF; the first NUL ends the text.
  while (pos < end && bytes[pos] != '\0') {
    std::size_t start = pos;
    while (pos < end && bytes[pos] != '\r' && bytes[pos] != '\n' && bytes[pos] != '\0') ++pos;
    lines_.emplace_back(bytes.substr(start, pos - start));
    if (pos < end && bytes[pos] == '\r') ++pos;
    if (pos < end && bytes[pos] == '\n') ++pos;
  }
}

std::string TStringList::Text() const {
  std::size_t size = 0;
  for (const std::string& line : lines_) size += line.size() + 2;
  std::string out;
  out.reserve(size);
  for (const std::string& line : lines_) {
    out += line;
    out += "\r\n";
  }
  return out;
}

void TStringList::LoadFromFile(const std::string& path) { SetText(ReadWholeFile(path)); }

void TStringList::SaveToFile(const std::string& path) const {
  const std::string text = Text();
  const std::string_view pieces[] = {text};
  WriteWholeFile(path, pieces);
}
