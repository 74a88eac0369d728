/*
 * Looks up paths and wildcard patterns, and reads and writes whole files, through POSIX calls.
 * FirstMatchIsFile sends a plain path straight to stat, and otherwise lets WildcardMatch pick the
 * first matching directory entry. Reading and writing hold their descriptor in an Fd, so that it
 * is closed on a throw too, and loop because one call may move only part of the bytes.
 */
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/exceptions.h"
#include "platform/file_io.h"

namespace {

// Only "*" and "?" are wildcards: brackets and backslashes are ordinary bytes, as in a
// Windows search pattern.
bool WildcardMatch(const char* pat, const char* name) {
  const char* star = nullptr;
  const char* resume = nullptr;
  while (*name) {
    // A "*" in the pattern is kept out of the literal comparison, or a name that itself holds "*"
    // would use up the wildcard as a plain byte.
    if (*pat == '?' || (*pat && *pat != '*' && *pat == *name)) {
      ++pat;
      ++name;
    } else if (*pat == '*') {
      star = pat++;
      resume = name;
    } else if (star) {
      // On a mismatch the last star takes one more byte and matching starts again behind it. For
      // "*.htm" and "a.b.htm", the try at ".b" fails on "b", and the star grows until ".htm" fits.
      pat = star + 1;
      name = ++resume;
    } else {
      return false;
    }
  }
  while (*pat == '*') ++pat;
  return *pat == '\0';
}

// stat follows symbolic links, so a link to a folder counts as a folder and a dangling link as
// missing.
bool IsExistingNonDirectory(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

}  // namespace

bool FirstMatchIsFile(const std::string& pattern) {
  if (pattern.empty()) return false;
  std::string::size_type slash = pattern.rfind('/');
  std::string dir = slash == std::string::npos ? "." : pattern.substr(0, slash + 1);
  std::string name = slash == std::string::npos ? pattern : pattern.substr(slash + 1);
  if (name.find_first_of("*?") == std::string::npos) return IsExistingNonDirectory(pattern);
  // Wildcards stand only in the last component, as in a directory search.
  if (dir.find_first_of("*?") != std::string::npos) return false;
  DIR* d = opendir(dir.c_str());
  if (!d) return false;
  bool found_file = false;
  while (dirent* e = readdir(d)) {
    if (WildcardMatch(name.c_str(), e->d_name)) {
      found_file = IsExistingNonDirectory(dir + e->d_name);
      break;
    }
  }
  closedir(d);
  return found_file;
}

std::string ReadWholeFile(const std::string& path) {
  Fd fd(open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) throw EFOpenError(path);
  struct stat st;
  if (fstat(fd.get(), &st) != 0) throw EFOpenError(path);
  std::string bytes(static_cast<std::size_t>(st.st_size), '\0');
  std::size_t got = 0;
  while (got < bytes.size()) {
    ssize_t n = read(fd.get(), bytes.data() + got, bytes.size() - got);
    // A signal that interrupts the call before any byte arrives is no failure, so the read is
    // tried again.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  // Converting half a document would later overwrite the whole one with it.
  if (got != bytes.size()) throw EReadError();
  return bytes;
}

void WriteWholeFile(const std::string& path, std::string_view bytes) {
  Fd fd(open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
  if (fd.get() < 0) throw EFCreateError(path);
  std::size_t put = 0;
  while (put < bytes.size()) {
    ssize_t n = write(fd.get(), bytes.data() + put, bytes.size() - put);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) throw EWriteError();
    put += static_cast<std::size_t>(n);
  }
}
