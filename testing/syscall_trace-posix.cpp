// A library for LD_PRELOAD that writes down, in order, the calls with which a program makes its
// files durable and puts them in place: every flush (fsync, fdatasync) and every rename
// (rename, renameat, renameat2) that succeeds. Each line names the file by device and inode, so
// a test can tell the temporary file and the folder apart however the program opened them:
//   flush CALL file|dir|other DEV INO SIZE PATH
//   rename CALL DEV INO OLD-PATH -> NEW-PATH
// The lines are appended to the file named by SLIMMK_SYSCALL_TRACE.
// With SLIMMK_SIGNAL_AT_EXIT=N as well, a program that has renamed a file sends itself signal N
// as it exits (from this library's destructor, after main has returned), as an interrupt that
// comes just after a save would, and writes down "signal N at exit".
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

namespace {

void Append(const std::string& line) {
  const char* log = getenv("SLIMMK_SYSCALL_TRACE");
  if (log == nullptr) return;
  int fd = open(log, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return;
  // One write per line: lines stay whole and in the order of the calls.
  if (write(fd, line.data(), line.size()) < 0) {
    // Nothing to do: the test finds the line missing.
  }
  close(fd);
}

std::string FdPath(int fd) {
  char link[64], path[4096];
  snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  ssize_t n = readlink(link, path, sizeof path - 1);
  return n < 0 ? std::string("?") : std::string(path, static_cast<std::size_t>(n));
}

// The path as the call meant it: relative to the folder descriptor where one was given.
std::string AtPath(int dirfd, const char* path) {
  if (path[0] == '/' || dirfd == AT_FDCWD) return path;
  return FdPath(dirfd) + "/" + path;
}

void NoteFlush(const char* call, int fd) {
  struct stat st;
  if (fstat(fd, &st) != 0) return;
  const char* kind = S_ISREG(st.st_mode) ? "file" : S_ISDIR(st.st_mode) ? "dir" : "other";
  Append(std::string("flush ") + call + " " + kind + " " + std::to_string(st.st_dev) + " " +
         std::to_string(st.st_ino) + " " + std::to_string(st.st_size) + " " + FdPath(fd) + "\n");
}

template <typename F>
F Real(const char* name) {
  return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

// The file about to be renamed, taken before the rename: afterwards its old name is gone.
struct RenameSource {
  bool known = false;
  struct stat st = {};
};

RenameSource Source(int dirfd, const char* path) {
  RenameSource source;
  source.known = fstatat(dirfd, path, &source.st, AT_SYMLINK_NOFOLLOW) == 0;
  return source;
}

bool g_renamed = false;

void NoteRename(const char* call, const RenameSource& source, int olddirfd, const char* oldpath,
                int newdirfd, const char* newpath) {
  g_renamed = true;
  if (!source.known) return;
  Append(std::string("rename ") + call + " " + std::to_string(source.st.st_dev) + " " +
         std::to_string(source.st.st_ino) + " " + AtPath(olddirfd, oldpath) + " -> " +
         AtPath(newdirfd, newpath) + "\n");
}

__attribute__((destructor)) void SignalAtExit() {
  const char* sig = getenv("SLIMMK_SIGNAL_AT_EXIT");
  if (sig == nullptr || !g_renamed) return;
  Append(std::string("signal ") + sig + " at exit\n");
  kill(getpid(), atoi(sig));
}

}  // namespace

extern "C" {

int fsync(int fd) {
  static auto real = Real<int (*)(int)>("fsync");
  int result = real(fd);
  if (result == 0) NoteFlush("fsync", fd);
  return result;
}

int fdatasync(int fd) {
  static auto real = Real<int (*)(int)>("fdatasync");
  int result = real(fd);
  if (result == 0) NoteFlush("fdatasync", fd);
  return result;
}

int rename(const char* oldpath, const char* newpath) {
  static auto real = Real<int (*)(const char*, const char*)>("rename");
  RenameSource source = Source(AT_FDCWD, oldpath);
  int result = real(oldpath, newpath);
  if (result == 0) NoteRename("rename", source, AT_FDCWD, oldpath, AT_FDCWD, newpath);
  return result;
}

int renameat(int olddirfd, const char* oldpath, int newdirfd, const char* newpath) {
  static auto real = Real<int (*)(int, const char*, int, const char*)>("renameat");
  RenameSource source = Source(olddirfd, oldpath);
  int result = real(olddirfd, oldpath, newdirfd, newpath);
  if (result == 0) NoteRename("renameat", source, olddirfd, oldpath, newdirfd, newpath);
  return result;
}

int renameat2(int olddirfd, const char* oldpath, int newdirfd, const char* newpath,
              unsigned int flags) {
  static auto real = Real<int (*)(int, const char*, int, const char*, unsigned int)>("renameat2");
  RenameSource source = Source(olddirfd, oldpath);
  int result = real(olddirfd, oldpath, newdirfd, newpath, flags);
  if (result == 0) NoteRename("renameat2", source, olddirfd, oldpath, newdirfd, newpath);
  return result;
}

}  // extern "C"
