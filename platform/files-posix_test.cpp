// The file services where only POSIX systems have the case: address-space limits, FIFOs and
// devices as targets, permission bits, ownership, signals during the save, and links that lead
// nowhere (which Windows takes as the name to replace).
#include "platform/files.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <new>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "classlib/exceptions.h"
#include "testing/temp_dir.h"

namespace slimmk {

namespace {

namespace fs = std::filesystem;

void Save(const std::string& path, std::string_view bytes) {
  const std::string_view pieces[] = {bytes};
  WriteWholeFile(path, pieces);
}

// Every name in the folder, sorted: a leftover temporary file shows up here.
std::vector<std::string> Names(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

struct stat Stat(const std::string& path) {
  struct stat st = {};
  EXPECT_EQ(lstat(path.c_str(), &st), 0) << path;
  return st;
}

// Reading.

// Runs `body` in a child process whose address space is capped at its present size plus
// `headroom` bytes; gives the child's exit status.
int InChildWithAddressSpaceLimit(std::size_t headroom, const std::function<int()>& body) {
  pid_t pid = fork();
  if (pid == 0) {
    long pages = 0;
    std::FILE* statm = std::fopen("/proc/self/statm", "r");
    if (!statm || std::fscanf(statm, "%ld", &pages) != 1) _exit(90);
    std::fclose(statm);
    const rlim_t limit = static_cast<rlim_t>(pages) * static_cast<rlim_t>(sysconf(_SC_PAGESIZE)) +
                         static_cast<rlim_t>(headroom);
    struct rlimit rl = {limit, limit};
    if (setrlimit(RLIMIT_AS, &rl) != 0) _exit(91);
    _exit(body());
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return status;
}

// The line list's loader asks the system for the memory itself, so a refusal comes back as
// std::bad_alloc (which the programs report as out of memory) rather than a crash.
TEST(FileReadBufferTest, AFileLargerThanMemoryAllowsRunsOutOfMemoryCleanly) {
  TempDir dir;
  const std::string path = dir.File("huge.htm");
  {
    // Sparse: a size of 4 GB that costs no disk.
    const int fd = open(path.c_str(), O_CREAT | O_WRONLY, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(ftruncate(fd, off_t{4} << 30), 0);
    close(fd);
  }
  const int status = InChildWithAddressSpaceLimit(std::size_t{256} << 20, [&] {
    try {
      ReadWholeFileBuffer(path);
      return 1;
    } catch (const std::bad_alloc&) {
      return 0;
    } catch (...) {
      return 2;
    }
  });
  ASSERT_TRUE(WIFEXITED(status)) << "the child died of signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

#ifdef SLIMMK_PROGRAM
// The terminal program in batch use on inputs that are not plain files: it has to end, with
// the open error and exit status 1, without a page.
TEST(FileReadProgramTest, TheProgramEndsWithAnOpenErrorOnAFifoOrADevice) {
  TempDir dir;
  const std::string fifo = dir.File("fifo.htm");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  for (const std::string& input : {fifo, std::string("/dev/zero")}) {
    const std::string page = dir.File("page.htm");
    // `timeout` turns a hang into status 124.
    const std::string command = "timeout 20 '" + std::string(SLIMMK_PROGRAM) +
                                "' --same-window -o '" + page + "' '" + input +
                                "' </dev/null >/dev/null 2>'" + dir.File("err.txt") + "'";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1) << input;
    EXPECT_NE(ReadBytes(dir.File("err.txt")).find(input), std::string::npos) << input;
    EXPECT_FALSE(fs::exists(page)) << input;
  }
}
#endif

// Saving.

class FileWritePosixTest : public testing::Test {
 protected:
  TempDir dir_;
};

// Windows takes a link it cannot follow as the name to replace.
TEST_F(FileWritePosixTest, ALoopOfLinksCannotBeCreated) {
  fs::create_symlink("b.htm", dir_.path() / "a.htm");
  fs::create_symlink("a.htm", dir_.path() / "b.htm");
  EXPECT_THROW(Save(dir_.File("a.htm"), "page"), EFCreateError);
  EXPECT_EQ(Names(dir_.path()), (std::vector<std::string>{"a.htm", "b.htm"}));
}

TEST_F(FileWritePosixTest, ALinkToAMissingFileCreatesThatFile) {
  fs::create_symlink("target.htm", dir_.path() / "link.htm");
  Save(dir_.File("link.htm"), "new");
  EXPECT_TRUE(fs::is_symlink(dir_.path() / "link.htm"));
  EXPECT_EQ(ReadBytes(dir_.File("target.htm")), "new");
}

TEST_F(FileWritePosixTest, PermissionBitsAreKept) {
  const std::string path = dir_.Write("page.htm", "old");
  fs::create_symlink("page.htm", dir_.path() / "link.htm");
  // Saved by its own name, and through a link, which gives the bits of the file behind it.
  const struct {
    const char* name;
    mode_t mode;
  } cases[] = {{"page.htm", 0604}, {"link.htm", 0640}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    chmod(path.c_str(), c.mode);
    Save(dir_.File(c.name), c.name);
    EXPECT_EQ(ReadBytes(path), c.name);
    EXPECT_EQ(Stat(path).st_mode & 07777, c.mode);
  }
  EXPECT_TRUE(fs::is_symlink(dir_.path() / "link.htm"));
}

TEST_F(FileWritePosixTest, ANewFileGetsTheUsualModeLessTheUmask) {
  mode_t old_mask = umask(027);
  Save(dir_.File("new.htm"), "new");
  umask(old_mask);
  EXPECT_EQ(Stat(dir_.File("new.htm")).st_mode & 07777, 0640u);
}

TEST_F(FileWritePosixTest, OwnerAndGroupAreKeptWhereTheSystemAllows) {
  if (geteuid() != 0) GTEST_SKIP() << "only root can give a file away";
  const std::string path = dir_.Write("page.htm", "old");
  ASSERT_EQ(chown(path.c_str(), 4321, 8765), 0);
  Save(path, "new");
  EXPECT_EQ(Stat(path).st_uid, 4321u);
  EXPECT_EQ(Stat(path).st_gid, 8765u);
}

TEST_F(FileWritePosixTest, DevicesAndPipesAreWrittenAsTheyAre) {
  Save("/dev/null", "page");
  EXPECT_TRUE(S_ISCHR(Stat("/dev/null").st_mode));

  const std::string fifo = dir_.File("pipe");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // The reader is there before the save opens the pipe; the page fits the pipe's buffer.
  int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  Save(fifo, "through the pipe");
  char buf[64] = {};
  ssize_t n = read(reader, buf, sizeof buf);
  close(reader);
  EXPECT_EQ(std::string(buf, n > 0 ? static_cast<std::size_t>(n) : 0), "through the pipe");
  EXPECT_TRUE(S_ISFIFO(Stat(fifo).st_mode));
}

TEST_F(FileWritePosixTest, APipeWithoutReaderIsACreateErrorNotAHang) {
  const std::string fifo = dir_.File("pipe");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_THROW(Save(fifo, "page"), EFCreateError);
  EXPECT_TRUE(S_ISFIFO(Stat(fifo).st_mode));
}

// Waits until a file other than `known` shows up in the folder; false after a generous time.
bool WaitForNewName(const fs::path& dir, const std::string& known) {
  for (int i = 0; i < 20000; ++i) {
    for (const std::string& name : Names(dir)) {
      if (name != known) return true;
    }
    std::this_thread::sleep_for(std::chrono::microseconds(500));
  }
  return false;
}

TEST_F(FileWritePosixTest, AnInterruptDuringTheSaveRemovesTheTemporaryFile) {
  const std::string path = dir_.Write("favorites.htm", "old");
  // A large page from one block written many times, so that the save takes a while.
  const std::string block(1 << 20, 'p');
  const std::vector<std::string_view> pieces(512, block);
  for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(sig);
    pid_t pid = fork();
    if (pid == 0) {
      try {
        WriteWholeFile(path, pieces);
      } catch (...) {
        _exit(2);
      }
      _exit(0);
    }
    ASSERT_TRUE(WaitForNewName(dir_.path(), "favorites.htm"));
    kill(pid, sig);
    int status = 0;
    waitpid(pid, &status, 0);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) {
      // The save won the race: then the page is there in full.
      EXPECT_EQ(fs::file_size(path), block.size() * pieces.size());
      Save(path, "old");
    } else {
      ASSERT_TRUE(WIFSIGNALED(status)) << status;
      EXPECT_EQ(WTERMSIG(status), sig);
      EXPECT_EQ(ReadBytes(path), "old");
    }
    EXPECT_EQ(Names(dir_.path()), std::vector<std::string>{"favorites.htm"});
  }
}

TEST_F(FileWritePosixTest, TheSavePutsBackTheSignalActionsItFound) {
  const std::string path = dir_.File("page.htm");
  struct sigaction before = {};
  sigaction(SIGINT, nullptr, &before);
  signal(SIGTERM, SIG_IGN);
  Save(path, "page");
  struct sigaction after_int = {}, after_term = {};
  sigaction(SIGINT, nullptr, &after_int);
  sigaction(SIGTERM, nullptr, &after_term);
  signal(SIGTERM, SIG_DFL);
  EXPECT_EQ(after_int.sa_handler, before.sa_handler);
  EXPECT_EQ(after_term.sa_handler, SIG_IGN);
  sigset_t blocked;
  sigprocmask(SIG_SETMASK, nullptr, &blocked);
  EXPECT_FALSE(sigismember(&blocked, SIGINT));
}

// The existence check.

// A Windows search reports the link itself, whether it leads anywhere or not.
TEST(FirstMatchIsFile, ALinkThatLeadsNowhereIsNoFile) {
  TempDir dir;
  fs::create_symlink(dir.File("gone.htm"), dir.path() / "dangling.htm");
  EXPECT_FALSE(FirstMatchIsFile(dir.File("dangling.htm")));
  EXPECT_FALSE(FirstMatchIsFile(dir.File("dangl*")));
}

}  // namespace

}  // namespace slimmk
