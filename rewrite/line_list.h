// The document: an ordered, unsorted list of lines (byte strings without their breaks), read
// from and written to a file as a whole.
#ifndef SLIMMK_REWRITE_LINE_LIST_H_
#define SLIMMK_REWRITE_LINE_LIST_H_

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

class TStringList {
 public:
  std::ptrdiff_t Count() const { return static_cast<std::ptrdiff_t>(lines_.size()); }

  // Lines are values: the copy returned belongs to the caller. All index operations throw
  // EStringListError with the index before changing anything.
  std::string Get(std::ptrdiff_t index) const;
  void Put(std::ptrdiff_t index, std::string text);
  void Insert(std::ptrdiff_t index, std::string text);  // index == Count() appends
  void Delete(std::ptrdiff_t index);
  std::ptrdiff_t Add(std::string text);

  // Replaces the whole content by the lines of the file; on EFOpenError the list is unchanged.
  void LoadFromFile(const std::string& path);
  // Writes every line followed by CR LF.
  void SaveToFile(const std::string& path) const;

  // The splitting and joining behind the two file operations.
  void SetText(std::string_view bytes);
  std::string Text() const;

 private:
  void CheckIndex(std::ptrdiff_t index, std::ptrdiff_t limit) const;

  std::vector<std::string> lines_;
};

#endif  // SLIMMK_REWRITE_LINE_LIST_H_
