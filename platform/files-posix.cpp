#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <new>
#include <span>
#include <string>
#include <vector>

#include "classlib/exceptions.h"
#include "platform/files.h"
#include "platform/path.h"
#include "platform/unique_fd-posix.h"

// The file services on POSIX systems: the existence check, whole-file reading, and the save.
namespace slimmk {

// The existence check.

namespace {

// Only "*" and "?" are wildcards: brackets and backslashes are ordinary bytes, as in a
// Windows search pattern.
bool WildcardMatch(const char* pat, const char* name) {
  const char* star = nullptr;
  const char* resume = nullptr;
  while (*name) {
    if (*pat == '?' || (*pat && *pat != '*' && *pat == *name)) {
      ++pat;
      ++name;
    } else if (*pat == '*') {
      star = pat++;
      resume = name;
    } else if (star) {
      pat = star + 1;
      name = ++resume;
    } else {
      return false;
    }
  }
  while (*pat == '*') ++pat;
  return *pat == '\0';
}

bool IsExistingNonDirectory(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

}  // namespace

bool FirstMatchIsFile(const std::string& pattern) {
  if (pattern.empty()) return false;
  const std::string dir(FolderPart(pattern, kPosixPaths));
  const std::string name(FileNamePart(pattern, kPosixPaths));
  if (name.find_first_of("*?") == std::string::npos) return IsExistingNonDirectory(pattern);
  // Wildcards stand only in the last component, as in a directory search.
  if (dir.find_first_of("*?") != std::string::npos) return false;
  DIR* d = opendir(dir.empty() ? "." : dir.c_str());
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

const PathSyntax& NativePathSyntax() { return kPosixPaths; }

// Whole-file reading.

namespace {

// Opens a plain file for one whole read. O_NONBLOCK keeps a FIFO without a writer from
// blocking the open; anything but a plain file (FIFO, device, folder) is refused, since its
// size says nothing of what a read would deliver.
UniqueFd OpenPlainFile(const std::string& path, std::size_t* size) {
  UniqueFd fd(open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
  if (fd.get() < 0) throw EFOpenError(path, errno);
  struct stat st;
  if (fstat(fd.get(), &st) != 0) throw EFOpenError(path, errno);
  if (!S_ISREG(st.st_mode) || st.st_size < 0) {
    throw EFOpenError(path, S_ISDIR(st.st_mode) ? EISDIR : 0);
  }
  if (static_cast<std::uintmax_t>(st.st_size) > PTRDIFF_MAX) throw std::bad_alloc();
  *size = static_cast<std::size_t>(st.st_size);
  return fd;
}

// Reads exactly `size` bytes. A file that delivers fewer (it shrank, or the read failed) or
// more (it grew) than its size while being read would be converted, and then saved over
// itself, as half a document.
void ReadExactly(int fd, char* out, std::size_t size) {
  std::size_t got = 0;
  while (got < size) {
    ssize_t n = read(fd, out + got, size - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) throw EReadError(n < 0 ? errno : 0);
    got += static_cast<std::size_t>(n);
  }
  char extra;
  for (;;) {
    ssize_t n = read(fd, &extra, 1);
    if (n < 0 && errno == EINTR) continue;
    if (n != 0) throw EReadError();
    break;
  }
}

}  // namespace

std::string ReadWholeFile(const std::string& path) {
  std::size_t size = 0;
  UniqueFd fd = OpenPlainFile(path, &size);
  std::string bytes(size, '\0');
  ReadExactly(fd.get(), bytes.data(), size);
  return bytes;
}

BigBuffer ReadWholeFileBuffer(const std::string& path) {
  std::size_t size = 0;
  UniqueFd fd = OpenPlainFile(path, &size);
  BigBuffer buffer(size);
  PopulateBig(buffer.data(), size);
  ReadExactly(fd.get(), buffer.data(), size);
  buffer.set_size(size);
  return buffer;
}

// The save. It never exposes a half-written file under the target's name: the page goes to a
// private temporary file in the target's own folder, is flushed to disk and is then renamed over
// the target in one step. Until that rename the target is untouched, and every way out before it
// (an error, SIGINT, SIGTERM or SIGHUP) removes the temporary file again.

namespace {

constexpr int kMaxLinkHops = 40;  // the kernel's own limit for a chain of symbolic links
constexpr std::size_t kMaxTempBaseBytes = 200;  // keeps the temporary name under NAME_MAX
constexpr char kTempMarker[] = ".slimmk-";

// The signals that end the program while it saves; each removes the temporary file first.
const int kCleanupSignals[] = {SIGINT, SIGTERM, SIGHUP};

// Read by the signal handler; only changed while the cleanup signals are blocked.
const char* volatile g_temp_path = nullptr;

extern "C" void RemoveTempFileAndDie(int sig) {
  const char* path = g_temp_path;
  if (path != nullptr) unlink(path);
  // SA_RESETHAND has put the default action back; the signal stays blocked until the handler
  // returns and then ends the process as if no handler had been there.
  raise(sig);
}

sigset_t CleanupSignalSet() {
  sigset_t set;
  sigemptyset(&set);
  for (int sig : kCleanupSignals) sigaddset(&set, sig);
  return set;
}

// Blocks the cleanup signals for its lifetime, so that the temporary file's creation and its
// rename happen atomically with the bookkeeping of its name.
class SignalBlock {
 public:
  SignalBlock() {
    sigset_t set = CleanupSignalSet();
    sigprocmask(SIG_BLOCK, &set, &old_);
  }
  ~SignalBlock() { sigprocmask(SIG_SETMASK, &old_, nullptr); }
  SignalBlock(const SignalBlock&) = delete;
  SignalBlock& operator=(const SignalBlock&) = delete;

 private:
  sigset_t old_;
};

// The temporary file with its signal handlers; removed on destruction unless committed.
// Created and destroyed only while the cleanup signals are blocked.
class TempFile {
 public:
  TempFile(const std::string& dir, const std::string& base) {
    path_ = JoinPath(dir, "." + base.substr(0, kMaxTempBaseBytes) + kTempMarker + "XXXXXX",
                     kPosixPaths);
    // Created exclusively with mode 0600: nobody else sees the page before it is complete.
    fd_ = UniqueFd(mkostemp(path_.data(), O_CLOEXEC));
    if (fd_.get() < 0) return;

    struct sigaction action = {};
    action.sa_handler = RemoveTempFileAndDie;
    action.sa_mask = CleanupSignalSet();
    action.sa_flags = SA_RESETHAND;
    for (std::size_t i = 0; i < std::size(kCleanupSignals); ++i) {
      sigaction(kCleanupSignals[i], nullptr, &old_actions_[i]);
      // A signal the caller chose to ignore (nohup) stays ignored.
      if (old_actions_[i].sa_handler != SIG_IGN) sigaction(kCleanupSignals[i], &action, nullptr);
    }
    // A file-size limit would otherwise kill the program mid-write; ignored, it makes the write
    // fail and the save end like one on a full disk.
    struct sigaction ignore = {};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGXFSZ, &ignore, &old_xfsz_);
    g_temp_path = path_.c_str();
  }

  ~TempFile() {
    if (fd_.get() < 0 && g_temp_path == nullptr) return;
    if (!committed_) unlink(path_.c_str());
    Forget();
  }
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;

  bool created() const { return fd_.get() >= 0; }
  int fd() const { return fd_.get(); }

  // Closes the descriptor, reporting a failed close (the last chance to hear of a lost write).
  bool Close() { return close(fd_.release()) == 0; }

  // Puts the file in the target's place.
  bool CommitAs(const std::string& target) {
    committed_ = rename(path_.c_str(), target.c_str()) == 0;
    if (committed_) Forget();
    return committed_;
  }

 private:
  void Forget() {
    if (g_temp_path == nullptr) return;
    g_temp_path = nullptr;
    for (std::size_t i = 0; i < std::size(kCleanupSignals); ++i) {
      sigaction(kCleanupSignals[i], &old_actions_[i], nullptr);
    }
    sigaction(SIGXFSZ, &old_xfsz_, nullptr);
  }

  std::string path_;
  UniqueFd fd_;
  bool committed_ = false;
  struct sigaction old_actions_[std::size(kCleanupSignals)] = {};
  struct sigaction old_xfsz_ = {};
};

// The file a save must replace: the end of the chain of symbolic links starting at `path`, so
// that a link stays a link and the file it points to gets the page. `*exists` is false when
// the chain ends at a name that does not exist yet (the file is then created there).
bool ResolveTarget(std::string path, std::string* target, struct stat* st, bool* exists) {
  for (int hop = 0; hop <= kMaxLinkHops; ++hop) {
    if (lstat(path.c_str(), st) != 0) {
      if (errno != ENOENT) return false;
      *exists = false;
      *target = path;
      return true;
    }
    if (!S_ISLNK(st->st_mode)) {
      *exists = true;
      *target = path;
      return true;
    }
    std::string link(static_cast<std::size_t>(std::max<off_t>(st->st_size, PATH_MAX)) + 1, '\0');
    ssize_t n = readlink(path.c_str(), link.data(), link.size());
    if (n < 0 || static_cast<std::size_t>(n) >= link.size()) return false;
    link.resize(static_cast<std::size_t>(n));
    path = JoinPath(FolderToOpen(path, kPosixPaths), link, kPosixPaths);
  }
  errno = ELOOP;
  return false;
}

// Root may write to anything, so "read-only" is taken from the mode bits: a file that no one
// may write to is never replaced. For everyone else the usual access check applies too.
bool IsReadOnly(const std::string& target, const struct stat& st) {
  if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) return true;
  return faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0;
}

mode_t CurrentUmask() {
  mode_t mask = umask(0);
  umask(mask);
  return mask;
}

// Writes every piece, in order, in as few system calls as the system allows. False on any
// failure, including a write that stores nothing (a full disk).
bool WriteAll(int fd, std::span<const std::string_view> pieces) {
  constexpr std::size_t kMaxBatchBytes = std::size_t{1} << 30;
  std::vector<iovec> batch;
  batch.reserve(std::min<std::size_t>(pieces.size(), IOV_MAX));
  std::size_t next = 0;
  std::size_t offset = 0;  // bytes of pieces[next] already written
  while (next < pieces.size()) {
    batch.clear();
    std::size_t bytes = 0;
    for (std::size_t i = next;
         i < pieces.size() && batch.size() < IOV_MAX && bytes < kMaxBatchBytes; ++i) {
      std::string_view piece = pieces[i].substr(i == next ? offset : 0);
      if (piece.size() > kMaxBatchBytes - bytes) piece = piece.substr(0, kMaxBatchBytes - bytes);
      if (piece.empty()) continue;
      batch.push_back({const_cast<char*>(piece.data()), piece.size()});
      bytes += piece.size();
    }
    if (bytes == 0) break;  // only empty pieces were left
    ssize_t n = writev(fd, batch.data(), static_cast<int>(batch.size()));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    // Step over what was written, which may end in the middle of a piece.
    std::size_t left = static_cast<std::size_t>(n);
    while (next < pieces.size()) {
      std::size_t rest = pieces[next].size() - offset;
      if (left < rest) {
        offset += left;
        break;
      }
      left -= rest;
      ++next;
      offset = 0;
    }
  }
  return true;
}

// A terminal, a pipe or a device named as the target is written as it is: replacing it by a
// regular file (as root, even /dev/null) is never what the user meant.
void WriteInPlace(const std::string& path, const std::string& target,
                  std::span<const std::string_view> pieces) {
  // Opened without blocking: a FIFO that nobody reads fails at once (ENXIO) instead of holding
  // the program for ever. The writes themselves then block as usual.
  UniqueFd fd(open(target.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC | O_NONBLOCK));
  if (fd.get() < 0) throw EFCreateError(path, errno);
  int flags = fcntl(fd.get(), F_GETFL);
  if (flags < 0 || fcntl(fd.get(), F_SETFL, flags & ~O_NONBLOCK) < 0) {
    throw EFCreateError(path, errno);
  }
  if (!WriteAll(fd.get(), pieces)) throw EWriteError(errno);
}

}  // namespace

void WriteWholeFile(const std::string& path, std::span<const std::string_view> pieces) {
  std::string target;
  struct stat st;
  bool exists = false;
  if (path.empty()) throw EFCreateError(path, ENOENT);
  if (!ResolveTarget(path, &target, &st, &exists)) throw EFCreateError(path, errno);
  if (exists && S_ISDIR(st.st_mode)) throw EFCreateError(path, EISDIR);
  if (exists && !S_ISREG(st.st_mode)) return WriteInPlace(path, target, pieces);
  if (exists && IsReadOnly(target, st)) throw EFCreateError(path, EACCES);

  SignalBlock blocked;
  TempFile temp(FolderToOpen(target, kPosixPaths), std::string(FileNamePart(target, kPosixPaths)));
  if (!temp.created()) throw EFCreateError(path, errno);
  {
    // The signals are let through while the bytes go out: an interrupt then removes the file.
    sigset_t set = CleanupSignalSet();
    sigprocmask(SIG_UNBLOCK, &set, nullptr);
    bool written = WriteAll(temp.fd(), pieces) && fsync(temp.fd()) == 0;
    sigprocmask(SIG_BLOCK, &set, nullptr);
    if (!written) throw EWriteError(errno);
  }

  // The replacement keeps what the user had: owner and group where the system allows it (as
  // root), and the permission bits; a new file gets the usual 0666 less the umask.
  mode_t mode = 0666 & ~CurrentUmask();
  if (exists) {
    mode = st.st_mode & 07777;
    if (fchown(temp.fd(), st.st_uid, st.st_gid) != 0) mode &= ~(S_ISUID | S_ISGID);
  }
  if (fchmod(temp.fd(), mode) != 0) throw EFCreateError(path, errno);
  if (!temp.Close()) throw EWriteError(errno);
  if (!temp.CommitAs(target)) throw EFCreateError(path, errno);

  // Makes the rename itself durable. The page is in place by now; a folder that cannot be
  // flushed (some file systems refuse) changes nothing about that.
  UniqueFd dir(open(FolderToOpen(target, kPosixPaths).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.get() >= 0) fsync(dir.get());
}

}  // namespace slimmk
