#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "classlib/exceptions.h"
#include "platform/files.h"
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

// Runs `body` in a child process and gives its wait status: for limits and signals that must
// not reach the test binary itself.
template <typename Body>
int InChild(Body body) {
  pid_t pid = fork();
  if (pid == 0) _exit(body());
  int status = 0;
  waitpid(pid, &status, 0);
  return status;
}

class FileWriteTest : public testing::Test {
 protected:
  TempDir dir_;
};

TEST_F(FileWriteTest, PiecesMakeTheWholeContentInOrder) {
  // More pieces than one writev takes, with empty ones among them.
  std::vector<std::string> texts;
  std::string expected;
  for (int i = 0; i < 5000; ++i) {
    texts.push_back(i % 7 == 0 ? "" : "line " + std::to_string(i) + "\r\n");
    expected += texts.back();
  }
  std::vector<std::string_view> pieces(texts.begin(), texts.end());
  const std::string path = dir_.Write("page.htm", "an older and longer content than nothing");
  WriteWholeFile(path, pieces);
  EXPECT_EQ(ReadBytes(path), expected);
  EXPECT_EQ(Names(dir_.path()), std::vector<std::string>{"page.htm"});
}

// A page of tens of megabytes, in pieces of very different sizes, arrives whole and in order.
TEST_F(FileWriteTest, ALargePageArrivesWholeAndInOrder) {
  std::string big(21 << 20, '\0');
  for (std::size_t i = 0; i < big.size(); ++i)
    big[i] = static_cast<char>('a' + (i * 7 + i / 4093) % 26);
  const std::string small = "<LI>short piece\r\n";
  const std::string_view pieces[] = {
      small, std::string_view(big).substr(0, 5 << 20), small, big, "", small};
  const std::string path = dir_.Write("page.htm", "old");
  WriteWholeFile(path, pieces);
  std::string expected;
  for (std::string_view piece : pieces) expected += piece;
  const std::string saved = ReadBytes(path);
  ASSERT_EQ(saved.size(), expected.size());
  EXPECT_TRUE(saved == expected)
      << "the bytes differ at offset "
      << std::mismatch(saved.begin(), saved.end(), expected.begin()).first - saved.begin();
  EXPECT_EQ(Names(dir_.path()), std::vector<std::string>{"page.htm"});
}

TEST_F(FileWriteTest, NoPiecesLeaveAnEmptyFile) {
  const std::string existing = dir_.Write("old.htm", "old");
  WriteWholeFile(existing, {});
  WriteWholeFile(dir_.File("new.htm"), {});
  EXPECT_TRUE(fs::exists(dir_.File("new.htm")));
  EXPECT_EQ(fs::file_size(dir_.File("new.htm")), 0u);
  EXPECT_EQ(fs::file_size(existing), 0u);
}

TEST_F(FileWriteTest, CreateErrorsLeaveEverythingAsItWas) {
  const std::string read_only = dir_.Write("read-only.htm", "keep me");
  chmod(read_only.c_str(), 0444);  // no write bit: refused even for root
  fs::create_directory(dir_.path() / "folder");
  const struct {
    std::string path;
  } cases[] = {
      {dir_.File("missing/page.htm")},       {read_only}, {dir_.File("folder")},
      {dir_.File("read-only.htm/page.htm")}, {""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    try {
      Save(c.path, "page");
      ADD_FAILURE() << "no error";
    } catch (const EFCreateError& error) {
      EXPECT_EQ(error.Argument(), c.path);
    }
  }
  EXPECT_EQ(ReadBytes(read_only), "keep me");
  EXPECT_EQ(Stat(read_only).st_mode & 07777, 0444u);
  EXPECT_EQ(Names(dir_.path()), (std::vector<std::string>{"folder", "read-only.htm"}));
  EXPECT_TRUE(fs::is_empty(dir_.path() / "folder"));
}

TEST_F(FileWriteTest, ALoopOfLinksCannotBeCreated) {
  fs::create_symlink("b.htm", dir_.path() / "a.htm");
  fs::create_symlink("a.htm", dir_.path() / "b.htm");
  EXPECT_THROW(Save(dir_.File("a.htm"), "page"), EFCreateError);
  EXPECT_EQ(Names(dir_.path()), (std::vector<std::string>{"a.htm", "b.htm"}));
}

TEST_F(FileWriteTest, PermissionBitsAreKept) {
  const std::string path = dir_.Write("page.htm", "old");
  chmod(path.c_str(), 0604);
  Save(path, "new");
  EXPECT_EQ(ReadBytes(path), "new");
  EXPECT_EQ(Stat(path).st_mode & 07777, 0604u);
}

TEST_F(FileWriteTest, ANewFileGetsTheUsualModeLessTheUmask) {
  mode_t old_mask = umask(027);
  Save(dir_.File("new.htm"), "new");
  umask(old_mask);
  EXPECT_EQ(Stat(dir_.File("new.htm")).st_mode & 07777, 0640u);
}

TEST_F(FileWriteTest, OwnerAndGroupAreKeptWhereTheSystemAllows) {
  if (geteuid() != 0) GTEST_SKIP() << "only root can give a file away";
  const std::string path = dir_.Write("page.htm", "old");
  ASSERT_EQ(chown(path.c_str(), 4321, 8765), 0);
  Save(path, "new");
  EXPECT_EQ(Stat(path).st_uid, 4321u);
  EXPECT_EQ(Stat(path).st_gid, 8765u);
}

TEST_F(FileWriteTest, ASymbolicLinkStaysALinkAndItsFileGetsThePage) {
  // A chain: a relative link into another folder, then an absolute link to the real file.
  fs::create_directories(dir_.path() / "real");
  fs::create_directories(dir_.path() / "links");
  const std::string real = dir_.Write("real/favorites.htm", "old");
  chmod(real.c_str(), 0640);
  fs::create_symlink(real, dir_.path() / "real" / "absolute.htm");
  fs::create_symlink("../real/absolute.htm", dir_.path() / "links" / "relative.htm");

  Save(dir_.File("links/relative.htm"), "new");
  EXPECT_TRUE(fs::is_symlink(dir_.path() / "links" / "relative.htm"));
  EXPECT_TRUE(fs::is_symlink(dir_.path() / "real" / "absolute.htm"));
  EXPECT_EQ(ReadBytes(real), "new");
  EXPECT_EQ(Stat(real).st_mode & 07777, 0640u);
  EXPECT_EQ(Names(dir_.path() / "links"), std::vector<std::string>{"relative.htm"});
  EXPECT_EQ(Names(dir_.path() / "real"),
            (std::vector<std::string>{"absolute.htm", "favorites.htm"}));
}

TEST_F(FileWriteTest, ALinkToAMissingFileCreatesThatFile) {
  fs::create_symlink("target.htm", dir_.path() / "link.htm");
  Save(dir_.File("link.htm"), "new");
  EXPECT_TRUE(fs::is_symlink(dir_.path() / "link.htm"));
  EXPECT_EQ(ReadBytes(dir_.File("target.htm")), "new");
}

TEST_F(FileWriteTest, AHardLinkedTargetIsReplacedAndItsOtherNamesKeepTheOldContent) {
  const std::string path = dir_.Write("favorites.htm", "old");
  const std::string other = dir_.File("other-name.htm");
  ASSERT_EQ(link(path.c_str(), other.c_str()), 0);
  const ino_t old_inode = Stat(path).st_ino;

  Save(path, "new");
  EXPECT_EQ(ReadBytes(path), "new");
  EXPECT_EQ(ReadBytes(other), "old");
  EXPECT_EQ(Stat(other).st_ino, old_inode);
  EXPECT_EQ(Stat(other).st_nlink, 1u);
}

TEST_F(FileWriteTest, DevicesAndPipesAreWrittenAsTheyAre) {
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

TEST_F(FileWriteTest, APipeWithoutReaderIsACreateErrorNotAHang) {
  const std::string fifo = dir_.File("pipe");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_THROW(Save(fifo, "page"), EFCreateError);
  EXPECT_TRUE(S_ISFIFO(Stat(fifo).st_mode));
}

TEST_F(FileWriteTest, AFullDeviceGivesTheWriteError) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  EXPECT_THROW(Save("/dev/full", "page"), EWriteError);
  EXPECT_TRUE(S_ISCHR(Stat("/dev/full").st_mode));
}

TEST_F(FileWriteTest, AFullDiskLeavesTheTargetAndNoTemporaryFile) {
  const std::string old_content(3000, 'o');
  // The disk is full at once, and after several megabytes of a large page.
  const struct {
    rlim_t limit;
    std::size_t page_size;
  } cases[] = {{4096, 100000}, {std::size_t{12} << 20, std::size_t{20} << 20}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.limit);
    const std::string path = dir_.Write("favorites.htm", old_content);
    const std::string page(c.page_size, 'p');
    // The file-size limit stages the full disk; SIGXFSZ is left at its default, which would end
    // the program if the save did not take care of it.
    int status = InChild([&] {
      struct rlimit limit = {c.limit, c.limit};
      setrlimit(RLIMIT_FSIZE, &limit);
      try {
        Save(path, page);
      } catch (const EWriteError&) {
        return 0;
      } catch (...) {
        return 2;
      }
      return 3;
    });
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(ReadBytes(path), old_content);
    EXPECT_EQ(Names(dir_.path()), std::vector<std::string>{"favorites.htm"});
  }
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

TEST_F(FileWriteTest, AnInterruptDuringTheSaveRemovesTheTemporaryFile) {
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

TEST_F(FileWriteTest, TheSavePutsBackTheSignalActionsItFound) {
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

}  // namespace

}  // namespace slimmk
