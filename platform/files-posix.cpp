#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <time.h>
#ifdef __linux__
#include <linux/magic.h>
#include <sys/vfs.h>
#endif
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <new>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "classlib/exceptions.h"
#include "platform/files.h"
#include "platform/path.h"
#include "platform/save_signals-posix.h"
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
// (an error, or any signal whose default action ends the program) removes the temporary file.
//
// Which file is the target is decided by the kernel, never by following links here: the path is
// opened as it is, so that the kernel applies its own rules for this user (such as
// fs.protected_symlinks in sticky, world-writable folders), and the save then works only on what
// was opened. Folders are held open and every name is taken relative to its folder, so that the
// length of the folder's path never matters again after it was opened.

namespace {

constexpr int kMaxLinkHops = 40;  // the kernel's own limit for a chain of symbolic links
constexpr std::size_t kMaxTempBaseBytes = 200;  // keeps the temporary name under NAME_MAX
constexpr char kTempMarker[] = ".slimmk-";
constexpr int kTempNameTries = 100;

#ifdef O_PATH
// Enough to look names up and rename inside the folder; needs no read permission on it.
constexpr int kFolderFlags = O_PATH | O_DIRECTORY | O_CLOEXEC;
#else
constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
#endif

// Every signal whose default action ends the program (SIGKILL and SIGSTOP aside, which cannot be
// caught, and SIGXFSZ, which the save ignores): each removes the temporary file first.
const std::vector<int>& CleanupSignals() {
  static const std::vector<int> signals = [] {
    std::vector<int> list = {SIGHUP,  SIGINT,  SIGQUIT, SIGILL,    SIGTRAP, SIGABRT, SIGBUS,
                             SIGFPE,  SIGUSR1, SIGSEGV, SIGUSR2,   SIGPIPE, SIGALRM, SIGTERM,
                             SIGXCPU, SIGSYS,  SIGPROF, SIGVTALRM, SIGIO};
#ifdef SIGSTKFLT
    list.push_back(SIGSTKFLT);
#endif
#ifdef SIGPWR
    list.push_back(SIGPWR);
#endif
#ifdef SIGEMT
    list.push_back(SIGEMT);
#endif
#ifdef SIGLOST
    list.push_back(SIGLOST);
#endif
#ifdef SIGRTMIN
    for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) list.push_back(sig);
#endif
    std::sort(list.begin(), list.end());
    list.erase(std::unique(list.begin(), list.end()), list.end());
    return list;
  }();
  return signals;
}

sigset_t CleanupSignalSet() {
  sigset_t set;
  sigemptyset(&set);
  for (int sig : CleanupSignals()) sigaddset(&set, sig);
  return set;
}

// Read by the signal handler; only changed while the cleanup signals are blocked.
volatile int g_temp_dir = -1;
const char* volatile g_temp_name = nullptr;
const char* volatile g_placeholder_name = nullptr;

extern "C" void RemoveTempFileAndDie(int sig) {
  const int dir = g_temp_dir;
  if (const char* name = g_temp_name) unlinkat(dir, name, 0);
  if (const char* name = g_placeholder_name) unlinkat(dir, name, 0);
  // SA_RESETHAND has put the default action back; the signal stays blocked until the handler
  // returns and then ends the process as if no handler had been there.
  raise(sig);
}

// Whether a save that has put its page in place keeps the cleanup signals held back, and the
// signal mask of the program before one did (valid while `g_holding`).
bool g_hold_once_saved = false;
bool g_holding = false;
sigset_t g_mask_before_hold;

// Holds back the cleanup signals for its lifetime, so that the temporary file's creation and
// its rename happen atomically with the bookkeeping of its name. Release() lets through what
// the caller let through, while the bytes go out.
class SignalBlock {
 public:
  SignalBlock() {
    sigset_t set = CleanupSignalSet();
    sigprocmask(SIG_BLOCK, &set, &old_);
    // Held since an earlier save: this one lets them through while it writes, as usual.
    if (g_holding) {
      old_ = g_mask_before_hold;
      g_holding = false;
    }
  }
  ~SignalBlock() {
    if (keep_held_) {
      g_mask_before_hold = old_;
      g_holding = true;
      return;
    }
    sigprocmask(SIG_SETMASK, &old_, nullptr);
  }
  SignalBlock(const SignalBlock&) = delete;
  SignalBlock& operator=(const SignalBlock&) = delete;

  void Release() { sigprocmask(SIG_SETMASK, &old_, nullptr); }
  void Hold() {
    sigset_t set = CleanupSignalSet();
    sigprocmask(SIG_BLOCK, &set, nullptr);
  }
  // The page is in place: where the program asked for it, the signals stay held back after
  // the save.
  void KeepHeldIfAsked() { keep_held_ = g_hold_once_saved; }
  // Whether the caller had `sig` blocked before the save.
  bool CallerBlocks(int sig) const { return sigismember(&old_, sig) == 1; }

 private:
  sigset_t old_;
  bool keep_held_ = false;
};

// A name for the temporary file that nobody can guess in advance.
std::string RandomSuffix() {
  static std::uint64_t counter = 0;
  struct timespec now = {};
  clock_gettime(CLOCK_MONOTONIC, &now);
  std::uint64_t x =
      (static_cast<std::uint64_t>(getpid()) << 32) ^ static_cast<std::uint64_t>(now.tv_nsec) ^
      (static_cast<std::uint64_t>(now.tv_sec) << 20) ^ (++counter * 0x9E3779B97F4A7C15ull);
  static const char kChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::string suffix(6, 'X');
  for (char& c : suffix) {
    // splitmix64 steps
    x += 0x9E3779B97F4A7C15ull;
    std::uint64_t z = x;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    c = kChars[z % (sizeof kChars - 1)];
  }
  return suffix;
}

// The temporary file with its signal handlers; removed on destruction unless committed, and so
// is the placeholder the save made for a new file at the end of a link, if any.
// Created and destroyed only while the cleanup signals are blocked.
class TempFile {
 public:
  TempFile(const SignalBlock& blocked, int dir, const std::string& base, const char* placeholder)
      : blocked_(blocked), dir_(dir), placeholder_(placeholder ? placeholder : "") {
    const std::string stem = "." + base.substr(0, kMaxTempBaseBytes) + kTempMarker;
    for (int i = 0; i < kTempNameTries && fd_.get() < 0; ++i) {
      name_ = stem + RandomSuffix();
      // Created exclusively with mode 0600: nobody else sees the page before it is complete.
      fd_ = UniqueFd(
          openat(dir, name_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
      if (fd_.get() < 0 && errno != EEXIST) break;
    }
    if (fd_.get() < 0) return;

    struct sigaction action = {};
    action.sa_handler = RemoveTempFileAndDie;
    action.sa_mask = CleanupSignalSet();
    action.sa_flags = SA_RESETHAND;
    for (int sig : CleanupSignals()) {
      struct sigaction old = {};
      if (sigaction(sig, nullptr, &old) != 0) continue;
      // A signal the caller ignores (nohup) or handles itself is left to the caller.
      if (old.sa_handler != SIG_DFL || (old.sa_flags & SA_SIGINFO)) continue;
      if (sigaction(sig, &action, nullptr) == 0) replaced_.push_back(sig);
    }
    // A file-size limit would otherwise kill the program mid-write; ignored, it makes the write
    // fail and the save end like one on a full disk.
    struct sigaction ignore = {};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGXFSZ, &ignore, &old_xfsz_);
    g_temp_dir = dir_;
    g_placeholder_name = placeholder_.empty() ? nullptr : placeholder_.c_str();
    g_temp_name = name_.c_str();
    armed_ = true;
  }

  ~TempFile() {
    if (!armed_) {
      if (!placeholder_.empty()) unlinkat(dir_, placeholder_.c_str(), 0);
      return;
    }
    if (!committed_) {
      unlinkat(dir_, name_.c_str(), 0);
      if (!placeholder_.empty()) unlinkat(dir_, placeholder_.c_str(), 0);
    }
    Forget();
  }
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;

  bool created() const { return fd_.get() >= 0; }
  int fd() const { return fd_.get(); }

  // Closes the descriptor, reporting a failed close (the last chance to hear of a lost write).
  bool Close() { return close(fd_.release()) == 0; }

  // Puts the file in the place of `name`, in the same folder.
  bool CommitAs(const std::string& name) {
    committed_ = renameat(dir_, name_.c_str(), dir_, name.c_str()) == 0;
    if (committed_) {
      g_temp_name = nullptr;
      g_placeholder_name = nullptr;
    }
    return committed_;
  }

 private:
  void Forget() {
    g_temp_name = nullptr;
    g_placeholder_name = nullptr;
    g_temp_dir = -1;
    struct sigaction fallback = {};
    fallback.sa_handler = SIG_DFL;
    for (int sig : replaced_) sigaction(sig, &fallback, nullptr);
    sigaction(SIGXFSZ, &old_xfsz_, nullptr);
    if (!committed_) return;
    // A signal held back while the page was put in place has nothing left to stop: the file is
    // saved, and the program must end as after a save. Setting a pending signal to SIG_IGN
    // discards it; done last, just before the signals are let through again. What the caller
    // itself held back stays pending for the caller.
    sigset_t pending;
    if (sigpending(&pending) != 0) return;
    for (int sig : replaced_) {
      if (sigismember(&pending, sig) != 1 || blocked_.CallerBlocks(sig)) continue;
      struct sigaction ignore = {};
      ignore.sa_handler = SIG_IGN;
      sigaction(sig, &ignore, nullptr);
      sigaction(sig, &fallback, nullptr);
    }
  }

  const SignalBlock& blocked_;
  int dir_;
  std::string name_;
  std::string placeholder_;
  UniqueFd fd_;
  bool armed_ = false;
  bool committed_ = false;
  std::vector<int> replaced_;
  struct sigaction old_xfsz_ = {};
};

// A name inside a folder that is held open.
struct Place {
  UniqueFd dir;
  std::string name;
};

// Opens the folder of `path`, taken relative to the folder `at`, as the kernel follows it for
// this user. False, with errno, when that fails or the path names no file inside a folder.
bool OpenPlace(int at, std::string_view path, Place* place) {
  const std::string_view name = FileNamePart(path, kPosixPaths);
  if (name.empty() || name == "." || name == "..") {
    errno = EISDIR;
    return false;
  }
  UniqueFd dir(openat(at, FolderToOpen(path, kPosixPaths).c_str(), kFolderFlags));
  if (dir.get() < 0) return false;
  place->dir = std::move(dir);
  place->name = std::string(name);
  return true;
}

bool OnProcFs(int dir) {
#ifdef __linux__
  struct statfs fs;
  return fstatfs(dir, &fs) == 0 && fs.f_type == PROC_SUPER_MAGIC;
#else
  (void)dir;
  return false;
#endif
}

enum class Found {
  kName,        // `place` names the file, described in `st`
  kNothing,     // `place` names nothing yet
  kDescriptor,  // `place` is a link of /proc that stands for an open descriptor
  kError,
};

// Where the chain of links from `path` ends: only to learn the name of what the kernel opened
// (compared by device and inode afterwards) or of the file a new page is to get. Every folder on
// the way is opened by the kernel.
Found FindName(const std::string& path, Place* place, struct stat* st, int* hops) {
  *hops = 0;
  if (!OpenPlace(AT_FDCWD, path, place)) return Found::kError;
  for (;;) {
    if (fstatat(place->dir.get(), place->name.c_str(), st, AT_SYMLINK_NOFOLLOW) != 0) {
      return errno == ENOENT ? Found::kNothing : Found::kError;
    }
    if (!S_ISLNK(st->st_mode)) return Found::kName;
    if (OnProcFs(place->dir.get())) return Found::kDescriptor;
    if (++*hops > kMaxLinkHops) {
      errno = ELOOP;
      return Found::kError;
    }
    std::string link(static_cast<std::size_t>(std::max<off_t>(st->st_size, 255)) + 1, '\0');
    const ssize_t n = readlinkat(place->dir.get(), place->name.c_str(), link.data(), link.size());
    if (n < 0 || static_cast<std::size_t>(n) >= link.size()) return Found::kError;
    link.resize(static_cast<std::size_t>(n));
    Place next;
    if (!OpenPlace(place->dir.get(), link, &next)) return Found::kError;
    *place = std::move(next);
  }
}

bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Root may write to anything, so "read-only" is taken from the mode bits: a file that no one
// may write to is never replaced. Everyone else has already been checked by the kernel's open.
bool IsReadOnly(const struct stat& st) { return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0; }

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
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      // A descriptor the caller made non-blocking: wait until it takes more.
      struct pollfd wait = {fd, POLLOUT, 0};
      if (poll(&wait, 1, -1) < 0 && errno != EINTR) return false;
      continue;
    }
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

// Starts the kernel writing out a range of the file already written, so that the flush at the end
// finds little left to do. Only a hint: where the system has no such call, or the descriptor is
// no file, nothing happens.
void StartWriteBack(int fd, off_t from, off_t size) {
#if defined(__linux__) && defined(SYNC_FILE_RANGE_WRITE)
  if (size > 0) sync_file_range(fd, from, size, SYNC_FILE_RANGE_WRITE);
#else
  (void)fd;
  (void)from;
  (void)size;
#endif
}

// Writes the whole page, batch by batch, as it is made, from `batch` on when the caller has had
// the first one made already. `write_back` starts each batch on its way to the disk once
// written. False, with errno, on a failed write; whatever the page source throws is thrown on.
bool WriteBatches(int fd, PageSource& page, bool write_back,
                  std::vector<std::string_view> batch = {}) {
  off_t offset = 0;
  for (bool more = !batch.empty() || page.NextBatch(batch); more; more = page.NextBatch(batch)) {
    if (!WriteAll(fd, batch)) return false;
    off_t size = 0;
    for (std::string_view piece : batch) size += static_cast<off_t>(piece.size());
    if (write_back) StartWriteBack(fd, offset, size);
    offset += size;
  }
  return true;
}

// A terminal, a pipe, a device or a descriptor named as the target is written as it is:
// replacing it by a regular file (as root, even /dev/null) is never what the user meant.
void WriteInPlace(const std::string& path, UniqueFd fd, bool empty_first, PageSource& page) {
  // Opened without blocking: a FIFO that nobody reads failed at once (ENXIO) instead of holding
  // the program for ever. The writes themselves block as usual.
  int flags = fcntl(fd.get(), F_GETFL);
  if (flags < 0 || fcntl(fd.get(), F_SETFL, flags & ~O_NONBLOCK) < 0) {
    throw EFCreateError(path, errno);
  }
  // The first batch is made before the file is emptied: a page that cannot be made at all
  // leaves it as it was.
  std::vector<std::string_view> first;
  page.NextBatch(first);
  if (empty_first && ftruncate(fd.get(), 0) != 0) throw EFCreateError(path, errno);
  if (!WriteBatches(fd.get(), page, false, std::move(first))) throw EWriteError(errno);
}

// A name of /proc such as /dev/stdout or /dev/fd/3 that stands for one of this program's own
// descriptors, open for writing, on the file `st`: -1 when it is none. Writing to the
// descriptor itself keeps what the caller set up, such as appending to a log (`>>`).
int OwnDescriptor(const Place& link, const struct stat& st) {
  const std::string& name = link.name;
  if (name.empty() || name.size() > 9 ||
      name.find_first_not_of("0123456789") != std::string::npos) {
    return -1;
  }
  const int fd = std::stoi(name);
  struct stat own;
  if (fstat(fd, &own) != 0 || !SameFile(own, st)) return -1;
  const int flags = fcntl(fd, F_GETFL);
  if (flags < 0 || (flags & O_ACCMODE) == O_RDONLY) return -1;
  return fd;
}

// The page to a temporary file in `place`'s folder, then renamed over `place`'s name. `old` is
// the file that stands there (nullptr for none); `placeholder` says that the save made it empty
// a moment ago and removes it again when the save fails.
void SaveByRename(const std::string& path, const Place& place, const struct stat* old,
                  bool placeholder, PageSource& page) {
  if (old && !placeholder && IsReadOnly(*old)) throw EFCreateError(path, EACCES);

  SignalBlock blocked;
  TempFile temp(blocked, place.dir.get(), place.name, placeholder ? place.name.c_str() : nullptr);
  if (!temp.created()) throw EFCreateError(path, errno);
  {
    // The signals are let through while the bytes go out: an interrupt then removes the file.
    // The page source may throw (out of memory): the signals are held again, and the temporary
    // file removed, on the way out.
    blocked.Release();
    bool written = false;
    try {
      written = WriteBatches(temp.fd(), page, true) && fsync(temp.fd()) == 0;
    } catch (...) {
      blocked.Hold();
      throw;
    }
    const int error = errno;
    blocked.Hold();
    if (!written) throw EWriteError(error);
  }

  // The replacement keeps what the user had: owner and group where the system allows it, and
  // the permission bits; a new file gets the usual 0666 less the umask.
  mode_t mode = 0666 & ~CurrentUmask();
  if (old) {
    mode = old->st_mode & 07777;
    if (fchown(temp.fd(), old->st_uid, old->st_gid) != 0) {
      // Not allowed to give the file away (not root): the file becomes the user's, but its group
      // must stay, or the group bits would open it to the user's own group. Where even that is
      // refused, the old file stays as it is.
      if (fchown(temp.fd(), static_cast<uid_t>(-1), old->st_gid) != 0) {
        throw EFCreateError(path, errno);
      }
      mode &= ~(S_ISUID | S_ISGID);
    }
  }
  if (fchmod(temp.fd(), mode) != 0) throw EFCreateError(path, errno);
  if (!temp.Close()) throw EWriteError(errno);
  if (!temp.CommitAs(place.name)) throw EFCreateError(path, errno);
  blocked.KeepHeldIfAsked();

  // Makes the rename itself durable. The page is in place by now; a folder that cannot be
  // flushed (some file systems refuse) changes nothing about that.
  UniqueFd dir(openat(place.dir.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.get() >= 0) fsync(dir.get());
}

// No file at the end of `path` yet.
void SaveNewFile(const std::string& path, PageSource& page) {
  Place place;
  struct stat st;
  int hops = 0;
  const Found found = FindName(path, &place, &st, &hops);
  if (found == Found::kError) throw EFCreateError(path, errno);
  if (found != Found::kNothing) throw EFCreateError(path);
  if (hops == 0) return SaveByRename(path, place, nullptr, false, page);

  // A link that leads to a name not taken yet. Whether it may be followed there is the kernel's
  // to decide, so the kernel creates the file (empty); the page then replaces it as any other.
  UniqueFd made(open(path.c_str(), O_WRONLY | O_CREAT | O_NOCTTY | O_NONBLOCK | O_CLOEXEC, 0666));
  if (made.get() < 0 || fstat(made.get(), &st) != 0) throw EFCreateError(path, errno);
  struct stat named;
  if (!S_ISREG(st.st_mode) || FindName(path, &place, &named, &hops) != Found::kName ||
      !SameFile(st, named)) {
    throw EFCreateError(path);
  }
  made = UniqueFd();
  SaveByRename(path, place, &st, st.st_size == 0, page);
}

}  // namespace

void HoldSignalsOnceSaved() { g_hold_once_saved = true; }

void LetHeldSignalsThrough() {
  if (!g_holding) return;
  g_holding = false;
  sigprocmask(SIG_SETMASK, &g_mask_before_hold, nullptr);
}

void WriteWholeFile(const std::string& path, PageSource& page) {
  if (path.empty()) throw EFCreateError(path, ENOENT);
  // The kernel follows the path for this user, or refuses to; a file not writable for this user
  // is refused here too. Not blocking: a FIFO without reader fails at once.
  UniqueFd opened(open(path.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
  if (opened.get() < 0) {
    if (errno != ENOENT) throw EFCreateError(path, errno);
    return SaveNewFile(path, page);
  }
  struct stat st;
  if (fstat(opened.get(), &st) != 0) throw EFCreateError(path, errno);
  if (S_ISDIR(st.st_mode)) throw EFCreateError(path, EISDIR);

  Place place;
  struct stat named;
  int hops = 0;
  const Found found = FindName(path, &place, &named, &hops);
  if (found == Found::kDescriptor) {
    if (const int own = OwnDescriptor(place, st); own >= 0) {
      opened = UniqueFd();
      if (!WriteBatches(own, page, false)) throw EWriteError(errno);
      return;
    }
    return WriteInPlace(path, std::move(opened), S_ISREG(st.st_mode), page);
  }
  // A file deleted while open has no name to save to: it is written where it is.
  if (!S_ISREG(st.st_mode) || st.st_nlink == 0) {
    return WriteInPlace(path, std::move(opened), S_ISREG(st.st_mode), page);
  }
  // The name that the chain of links ends at must be the file the kernel opened; anything else
  // means the names changed in between.
  if (found == Found::kError) throw EFCreateError(path, errno);
  if (found != Found::kName || !SameFile(st, named)) throw EFCreateError(path);
  opened = UniqueFd();
  SaveByRename(path, place, &st, false, page);
}

void WritePageToStream(std::FILE* out, PageSource& page) {
  // What the stream holds already goes first; the page then goes straight to its descriptor.
  if (std::fflush(out) != 0 || std::ferror(out)) throw EWriteError(errno);
  const int fd = fileno(out);
  if (fd < 0) {
    std::vector<std::string_view> pieces;
    while (page.NextBatch(pieces)) {
      for (std::string_view piece : pieces) {
        if (std::fwrite(piece.data(), 1, piece.size(), out) != piece.size()) {
          throw EWriteError(errno);
        }
      }
    }
    if (std::fflush(out) != 0) throw EWriteError(errno);
    return;
  }
  if (!WriteBatches(fd, page, false)) throw EWriteError(errno);
}

}  // namespace slimmk
