#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <utility>

#include "testing/staging.h"

namespace slimmk {

SymbolicLink::SymbolicLink(std::string link, const std::string& target) {
  if (symlink(target.c_str(), link.c_str()) == 0) {
    undo_ = [link = std::move(link)] { unlink(link.c_str()); };
  }
}

SymbolicLink::~SymbolicLink() {
  if (undo_) undo_();
}

std::optional<bool> IsSymbolicLink(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

std::string FileIdentity(const std::string& path) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0) return "";
  return std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino);
}

std::uint64_t NameCount(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 ? st.st_nlink : 0;
}

std::string Protection(const std::string& path) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0) return "";
  char octal[16];
  std::snprintf(octal, sizeof octal, "%04o", static_cast<unsigned>(st.st_mode & 07777));
  return octal;
}

ReadOnlyFile::ReadOnlyFile(const std::string& path) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0 || chmod(path.c_str(), 0444) != 0) return;
  undo_ = [path, mode = st.st_mode & 07777] { chmod(path.c_str(), mode); };
}

ReadOnlyFile::~ReadOnlyFile() {
  if (undo_) undo_();
}

std::vector<std::string> NotPlainFiles(const std::string& dir) {
  // A FIFO without a writer would block a plain open for ever. Named even when it could not be
  // made: the test finds that out when it looks for the file.
  const std::string fifo = dir + "/fifo";
  mkfifo(fifo.c_str(), 0600);
  return {fifo, "/dev/zero", "/dev/null"};
}

const char* FileShorterThanItsSize() {
  // sysfs reports a size of one page for files that hold a few bytes.
  static const char kPath[] = "/sys/kernel/mm/transparent_hugepage/enabled";
  struct stat st;
  return stat(kPath, &st) == 0 && st.st_size == 4096 ? kPath : nullptr;
}

// procfs reports a size of 0 for files that hold text.
const char* FileLongerThanItsSize() { return "/proc/self/status"; }

std::optional<int> WithFileSizeLimit(std::uint64_t limit, const std::function<int()>& body) {
  // In a child process, so that the limit never reaches the test binary. SIGXFSZ is left at its
  // default there, which ends the child if the code under test does not take care of it.
  pid_t pid = fork();
  if (pid < 0) return std::nullopt;
  if (pid == 0) {
    struct rlimit rl = {static_cast<rlim_t>(limit), static_cast<rlim_t>(limit)};
    if (setrlimit(RLIMIT_FSIZE, &rl) != 0) _exit(127);
    _exit(body());
  }
  int status = 0;
  waitpid(pid, &status, 0);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return WEXITSTATUS(status);
}

}  // namespace slimmk
