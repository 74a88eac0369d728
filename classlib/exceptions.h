// The error classes the core raises. Front ends catch them and show Message(); nothing in the
// core reports an error itself.
#ifndef SLIMMK_CLASSLIB_EXCEPTIONS_H_
#define SLIMMK_CLASSLIB_EXCEPTIONS_H_

#include <cstddef>
#include <stdexcept>
#include <string>
#include <vector>

namespace slimmk {

// Messages are Shift-JIS bytes with one placeholder filled in. The pattern and the argument are
// kept apart too, so that a terminal can convert the program's own text for display while the
// argument (a path, as the user gave it) is shown untouched.
class Exception : public std::exception {
 public:
  Exception(std::string pattern, std::string argument);
  explicit Exception(std::string message);

  const std::string& Message() const { return message_; }
  const std::string& Pattern() const { return pattern_; }
  const std::string& Argument() const { return argument_; }
  const char* what() const noexcept override { return message_.c_str(); }
  // The system's error number behind a file error (errno on POSIX), where one is known; else 0.
  // The message itself never shows it: a front end may tell it in the system's words.
  int SystemError() const { return system_error_; }

 protected:
  void SetSystemError(int system_error) { system_error_ = system_error; }

 private:
  std::string pattern_;
  std::string argument_;
  std::string message_;
  int system_error_ = 0;
};

// A line index outside its valid range.
class EStringListError : public Exception {
 public:
  explicit EStringListError(std::ptrdiff_t index);
  std::ptrdiff_t Index() const { return index_; }

 private:
  std::ptrdiff_t index_;
};

// The input file cannot be opened for reading.
class EFOpenError : public Exception {
 public:
  explicit EFOpenError(const std::string& path, int system_error = 0);
};

// The output file cannot be created (or put in place).
class EFCreateError : public Exception {
 public:
  explicit EFCreateError(const std::string& path, int system_error = 0);
};

// Fewer bytes could be written than the page holds.
class EWriteError : public Exception {
 public:
  explicit EWriteError(int system_error = 0);
};

// Fewer bytes could be read than the file holds.
class EReadError : public Exception {
 public:
  explicit EReadError(int system_error = 0);
};

// Memory ran out; raised where a std::bad_alloc is translated for the user.
class EOutOfMemory : public Exception {
 public:
  EOutOfMemory();
};

// A browser's own bookmark store (Chromium's `Bookmarks`, Firefox's backups and database) that
// cannot be read; nothing is made of it, never a partial page.
class EBookmarkStoreError : public Exception {
 public:
  enum class Reason {
    kCutShort,              // the JSON ends before its outermost value does
    kWrongShape,            // not JSON, or JSON without the store's roots and entries
    kTooDeep,               // nested beyond kDeepestStoreNesting
    kCorruptCompressed,     // a compressed backup whose sizes or block do not agree
    kNotDatabase,           // a file that SQLite cannot open as a database of bookmarks
    kDatabaseLocked,        // the database (or its copy) is locked
    kUnknownSchema,         // a database from a Firefox whose tables are not known here
    kCompressedUnreadable,  // this program was built without LZ4
    kDatabaseUnreadable,    // this program was built without SQLite
  };
  explicit EBookmarkStoreError(Reason reason);
  Reason WhatIsWrong() const { return reason_; }

 private:
  Reason reason_;
};

// How deep a store's JSON may nest its arrays and objects: far beyond any browser's folders
// (Chromium refuses to read more than 200), and shallow enough that nothing deeper can exhaust
// the memory of the reader's stack of open values.
inline constexpr int kDeepestStoreNesting = 10000;
// A folder PATH (--folder, --exclude) that is not one: an empty name, or a "\\" that escapes
// nothing. The argument is the PATH as given.
class EFolderPathError : public Exception {
 public:
  explicit EFolderPathError(const std::string& path);
};

// A folder PATH that names no folder of the exports. The argument is the PATH as given;
// TopLevelFolders() are the PATHs of the exports' top-level folders (UTF-8), for the user to
// choose from.
class ENoSuchFolder : public Exception {
 public:
  ENoSuchFolder(const std::string& path, std::vector<std::string> top_level_folders);
  const std::vector<std::string>& TopLevelFolders() const { return top_level_folders_; }

 private:
  std::vector<std::string> top_level_folders_;
};

}  // namespace slimmk

#endif  // SLIMMK_CLASSLIB_EXCEPTIONS_H_
