// Test support: the files, links and limits that the file services' tests stage, made the way
// each system makes them. Where a system cannot stage a case, the function says so (nullptr, an
// empty list, std::nullopt) and the test skips it instead of staging something else.
#ifndef SLIMMK_TESTING_STAGING_H_
#define SLIMMK_TESTING_STAGING_H_

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace slimmk {

// Makes `link` a symbolic link to `target`, which may be relative to the link's folder and
// written with either separator. The link goes again with the object, while its target is still
// there: under Wine only the system that made the link can remove it, and not once it leads
// nowhere.
class SymbolicLink {
 public:
  SymbolicLink(std::string link, const std::string& target);
  ~SymbolicLink();
  SymbolicLink(const SymbolicLink&) = delete;
  SymbolicLink& operator=(const SymbolicLink&) = delete;

  // False when the system could not make the link.
  bool made() const { return static_cast<bool>(undo_); }

 private:
  std::function<void()> undo_;
};

// Whether `path` is a symbolic link itself; std::nullopt where the system cannot tell (Wine
// shows a link made on the Unix side as the file it leads to).
std::optional<bool> IsSymbolicLink(const std::string& path);

// What tells the file that `path` leads to from every other file, whatever its names: the same
// text for two names of one file. Empty when the file cannot be opened.
std::string FileIdentity(const std::string& path);

// How many names the file at `path` has; 0 when it cannot be opened.
std::uint64_t NameCount(const std::string& path);

// Who may change the file at `path`, as the system records it: the permission bits on POSIX,
// the attributes on Windows. Compared before and after a save that must not touch the file.
std::string Protection(const std::string& path);

// Keeps the file at `path` read-only while it lives: no write permission for anyone on POSIX,
// which refuses a save even to root; the read-only attribute on Windows. The file is writable
// again afterwards, since Windows will not remove a read-only file with its folder.
class ReadOnlyFile {
 public:
  explicit ReadOnlyFile(const std::string& path);
  ~ReadOnlyFile();
  ReadOnlyFile(const ReadOnlyFile&) = delete;
  ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;

  bool made() const { return static_cast<bool>(undo_); }

 private:
  std::function<void()> undo_;
};

// Things that can be opened by name but are not plain files: a FIFO made in `dir` and the
// system's devices. Empty where the system offers none that the loader refuses.
std::vector<std::string> NotPlainFiles(const std::string& dir);

// A file whose size promises more bytes than a read delivers; nullptr where there is none.
const char* FileShorterThanItsSize();
// A file that delivers more bytes than its size says; nullptr where there is none.
const char* FileLongerThanItsSize();

// Runs `body` where no file may grow past `limit` bytes, as on a disk that is full after that
// many, and gives what `body` returned (0 to 127), or 128 plus the number of the signal that
// ended it. std::nullopt, without running `body`, where the system has no such limit.
std::optional<int> WithFileSizeLimit(std::uint64_t limit, const std::function<int()>& body);

}  // namespace slimmk

#endif  // SLIMMK_TESTING_STAGING_H_
