// The document: an ordered, unsorted list of lines (byte strings without their breaks), read
// from and written to a file as a whole.
#ifndef SLIMMK_REWRITE_LINE_LIST_H_
#define SLIMMK_REWRITE_LINE_LIST_H_

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/memory.h"

namespace slimmk {

class TStringList {
 public:
  TStringList() = default;
  ~TStringList();
  TStringList(const TStringList& other);
  TStringList& operator=(const TStringList& other);
  TStringList(TStringList&& other) noexcept;
  TStringList& operator=(TStringList&& other) noexcept;

  std::ptrdiff_t Count() const { return static_cast<std::ptrdiff_t>(lines_.size() - head_); }

  // Lines are values: the copy returned belongs to the caller, and the list keeps its own copy
  // of a text it is given. All index operations throw EStringListError with the index before
  // changing anything.
  std::string Get(std::ptrdiff_t index) const;
  void Put(std::ptrdiff_t index, std::string_view text);
  void Insert(std::ptrdiff_t index, std::string_view text);  // index == Count() appends
  void Delete(std::ptrdiff_t index);
  std::ptrdiff_t Add(std::string_view text);

  // Replaces the whole content by the lines of the file; on EFOpenError the list is unchanged.
  void LoadFromFile(const std::string& path);
  // Writes every line followed by CR LF. The page is laid out where the lines stand, so the
  // lines move in memory (never in what they hold): a save changes the list's storage.
  void SaveToFile(const std::string& path);

  // The splitting and joining behind the two file operations.
  void SetText(std::string_view bytes);
  // The same, taking over a block that already holds the text, without copying it.
  void SetText(BigBuffer bytes);
  std::string Text() const;

  // For a pass that rewrites lines where they stand, without copying them out and back: the
  // bytes of line i, writable, valid until the list next changes. ShortenLine keeps the first
  // `size` bytes of line i (no more than it holds).
  std::span<char> LineBytes(std::ptrdiff_t index) {
    CheckIndex(index, Count());
    return {At(index).data, At(index).size()};
  }
  void ShortenLine(std::ptrdiff_t index, std::size_t size) {
    CheckIndex(index, Count());
    if (size < At(index).size()) At(index).set_size(size);
  }

 private:
  // A line's bytes stand in the loaded file's buffer, in a block of saved output, or, once
  // given by a caller, in a heap block of their own (`owned`).
  // Sixteen bytes, as a document of empty lines holds one per byte of its file: whether the
  // bytes are owned rides in the lowest bit of the size word.
  struct Line {
    char* data = nullptr;
    std::size_t size_and_owned = 0;

    static Line Make(char* data, std::size_t size, bool owned) {
      return Line{data, (size << 1) | (owned ? 1u : 0u)};
    }
    std::size_t size() const { return size_and_owned >> 1; }
    bool owned() const { return (size_and_owned & 1) != 0; }
    void set_size(std::size_t size) { size_and_owned = (size << 1) | (size_and_owned & 1); }
    std::string_view view() const { return {data, size()}; }
  };
  static_assert(sizeof(Line) == 2 * sizeof(void*));
  using LineTable = std::vector<Line, BigAllocator<Line>>;

  void CheckIndex(std::ptrdiff_t index, std::ptrdiff_t limit) const {
    if (index < 0 || index >= limit) ThrowIndexError(index);
  }
  [[noreturn]] static void ThrowIndexError(std::ptrdiff_t index);
  Line& At(std::ptrdiff_t index) { return lines_[head_ + static_cast<std::size_t>(index)]; }
  const Line& At(std::ptrdiff_t index) const {
    return lines_[head_ + static_cast<std::size_t>(index)];
  }
  void MakeRoom(std::size_t more);
  static Line OwnCopy(std::string_view text);
  static void Release(Line& line);
  void Clear();
  void SplitBuffer(BigBuffer buffer);
  void AddResident(char* data, std::size_t size, std::size_t at);
  void GatherOutput(std::vector<std::string_view>& pieces);

  // The lines are lines_[head_...]; the free slots in front make deleting and inserting the
  // head lines cheap, as the header rewrite does on a document of millions of lines.
  LineTable lines_;
  std::size_t head_ = 0;
  BigBuffer buffer_;
  std::vector<BigBuffer> spill_;
  bool counted_rest_ = false;  // the table's room was made for every line of the buffer
};

}  // namespace slimmk

#endif  // SLIMMK_REWRITE_LINE_LIST_H_
