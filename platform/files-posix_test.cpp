// The file services where only POSIX systems have the case: address-space limits, FIFOs and
// devices as targets, permission bits, ownership, signals during the save, and links that lead
// nowhere (which Windows takes as the name to replace).
#include "platform/files.h"
#include "platform/save_signals-posix.h"

#include <fcntl.h>
#include <grp.h>
#include <limits.h>
#include <signal.h>
#include <sys/file.h>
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
#include "rewrite/line_list.h"
#include "testing/fixtures.h"
#include "testing/temp_dir.h"
#include "testing/turn_page.h"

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

// Runs `body` in a child process as the ordinary user `uid` (with group `uid` and the further
// groups `groups`); gives what `body` returned, or 100 plus the signal that ended the child.
int AsUser(uid_t uid, const std::vector<gid_t>& groups, const std::function<int()>& body) {
  pid_t pid = fork();
  if (pid == 0) {
    if (setgroups(groups.size(), groups.data()) != 0 || setgid(uid) != 0 || setuid(uid) != 0) {
      _exit(90);
    }
    _exit(body());
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 100 + WTERMSIG(status);
}

// What a save gave, as a child's exit code: 0 saved, 1 the create error, 2 anything else.
int SaveResult(const std::string& path, std::string_view bytes) {
  try {
    Save(path, bytes);
    return 0;
  } catch (const EFCreateError&) {
    return 1;
  } catch (...) {
    return 2;
  }
}

constexpr uid_t kUser = 4321;     // an ordinary user who saves
constexpr uid_t kPlanter = 4322;  // another one, who plants links in a shared folder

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

// Files of the shortest lines hold the most lines for their size: untouched lines must need no
// record of their own, a few lines put at the head or appended (as a conversion does) must not
// give every line one, and the page, whose bare LF breaks grow to CR LF, must be written as it is
// made instead of standing in memory whole. Each file is 64 MB and has 32 to 64 million lines:
// a record of 16 bytes a line would need 512 MB or more; every case has room in 320 MB.
TEST(LineListMemoryTest, FilesOfShortLinesLoadChangeAndSaveInBoundedMemory) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer's own memory does not fit an address-space limit";
#endif
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
  GTEST_SKIP() << "the address sanitizer's own memory does not fit an address-space limit";
#endif
#endif
  struct Case {
    const char* name;
    std::string line;  // with its break
    std::size_t lines;
  };
  const Case cases[] = {
      {"empty lines, LF", "\n", std::size_t{64} << 20},
      {"empty lines, CR LF", "\r\n", std::size_t{32} << 20},
      {"one-byte lines, LF", "a\n", std::size_t{32} << 20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    std::string bytes;
    bytes.reserve(c.lines * c.line.size());
    for (std::size_t i = 0; i < c.lines; ++i) bytes += c.line;
    const std::string input = dir.Write("lines.htm", bytes);
    bytes = std::string();
    const std::string output = dir.File("page.htm");
    const int status = InChildWithAddressSpaceLimit(std::size_t{320} << 20, [&] {
      try {
        TStringList document;
        document.LoadFromFile(input);
        if (document.Count() != static_cast<std::ptrdiff_t>(c.lines)) return 3;
        document.Delete(0);
        document.Insert(0, "head");
        for (int i = 0; i < 7; ++i) document.Add("foot");
        document.SaveToFile(output);
        return 0;
      } catch (const std::bad_alloc&) {
        return 1;
      } catch (...) {
        return 2;
      }
    });
    ASSERT_TRUE(WIFEXITED(status)) << "the child died of signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    const std::size_t text = c.line.find_first_of("\r\n");
    std::error_code no_page;
    EXPECT_EQ(fs::file_size(output, no_page), (c.lines - 1) * (text + 2) + 6 + 7 * 6);
  }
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

// Any target path the system accepts can be saved to: the temporary file's name, which is
// longer than the target's, is taken inside the opened folder and never as one path.
TEST_F(FileWritePosixTest, ATargetPathNearestTheSystemsLimitCanBeSaved) {
  std::string folder = dir_.path().string();
  const std::string name = "favorites.htm";
  while (folder.size() + 1 + name.size() < PATH_MAX - 250) {
    folder += "/" + std::string(200, 'd');
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
  }
  const std::size_t last = PATH_MAX - 7 - folder.size() - 1 - name.size();  // 4,090 bytes in all
  folder += "/" + std::string(last, 'e');
  ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
  const std::string path = folder + "/" + name;
  ASSERT_EQ(path.size(), std::size_t{PATH_MAX - 6});
  for (const char* page : {"new file", "replaced"}) {
    SCOPED_TRACE(page);
    Save(path, page);
    EXPECT_EQ(ReadBytes(path), page);
    EXPECT_EQ(Names(folder), std::vector<std::string>{name});
  }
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

// A regular file reached through a descriptor of this process that is not open for writing, or
// deleted while open, is written where it stands. A page that cannot be made at all leaves it
// as it was; one that fails after its first batch leaves what was written.
TEST_F(FileWritePosixTest, AFileWrittenWhereItStandsIsKeptWhenThePageFailsAtOnce) {
  struct Case {
    const char* what;
    bool deleted;
    std::size_t fail_at;    // the batch the page fails at
    bool first_batch_left;  // whether the file then holds the first batch, or the old page
  };
  const Case cases[] = {
      {"read-only descriptor, page fails at once", false, 0, false},
      {"deleted while open, page fails at once", true, 0, false},
      {"read-only descriptor, page fails after a batch", false, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = dir_.Write("kept.htm", "old page\r\n");
    const int fd = open(path.c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    if (c.deleted) {
      ASSERT_EQ(unlink(path.c_str()), 0);
    }
    TurnPage failing(4, 10, c.fail_at);
    EXPECT_THROW(WriteWholeFile("/proc/self/fd/" + std::to_string(fd), failing), std::bad_alloc);
    char bytes[64] = {};
    const ssize_t n = pread(fd, bytes, sizeof bytes, 0);
    close(fd);
    EXPECT_EQ(std::string(bytes, n > 0 ? static_cast<std::size_t>(n) : 0),
              c.first_batch_left ? TurnPage(1, 10).Expected() : "old page\r\n");
  }
}

// A regular file written where it stands holds the page and nothing after it, however much
// longer it was before: its old tail must not be left behind the page's end.
TEST_F(FileWritePosixTest, AFileWrittenWhereItStandsEndsWhereThePageEnds) {
  const std::string old_page = "an old page, longer than the new one\r\n";
  std::string old_file;
  while (old_file.size() < 100000) old_file += old_page;
  // Several batches, all of them together shorter than the old file.
  const std::string expected = TurnPage(3, 7000).Expected();
  for (const bool deleted : {false, true}) {
    SCOPED_TRACE(deleted ? "deleted while open" : "read-only descriptor");
    const std::string path = dir_.Write("old.htm", old_file);
    const int fd = open(path.c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    if (deleted) {
      ASSERT_EQ(unlink(path.c_str()), 0);
    }
    TurnPage page(3, 7000);
    WriteWholeFile("/proc/self/fd/" + std::to_string(fd), page);
    struct stat st = {};
    ASSERT_EQ(fstat(fd, &st), 0);
    std::string bytes(static_cast<std::size_t>(st.st_size), '\0');
    const ssize_t n = pread(fd, bytes.data(), bytes.size(), 0);
    close(fd);
    ASSERT_EQ(n, st.st_size);
    EXPECT_TRUE(bytes == expected) << bytes.size() << " bytes for a page of " << expected.size();
  }
#ifdef SLIMMK_PROGRAM
  // The program given a file on a descriptor of its own, as a shell user writes it.
  const std::string input = dir_.Write("fav.htm", SmallExport());
  const std::string path = dir_.Write("old.htm", old_file);
  const std::string command = "'" + std::string(SLIMMK_PROGRAM) + "' --same-window -o /dev/fd/3 '" +
                              input + "' </dev/null 3<'" + path + "'";
  ASSERT_EQ(std::system(command.c_str()), 0);
  const std::string saved = MaskTimestamp(ReadBytes(path));
  const std::string page = SmallExportPage(false, kMaskedTimestamp);
  EXPECT_EQ(saved.size(), page.size());
  EXPECT_EQ(saved.substr(0, page.size()), page);
#endif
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

// Saves a page over "old" in a child that `write_page` runs in, sends `sig` once the temporary
// file is there, and checks what is left: the old file, or the whole page where the save won
// the race, and no temporary file either way.
template <class WritePage>
void ExpectAnInterruptLeavesTheOldFileOrTheWholePage(const TempDir& dir, int sig,
                                                     std::uintmax_t page_size,
                                                     WritePage write_page) {
  const std::string path = dir.File("favorites.htm");
  Save(path, "old");
  SCOPED_TRACE(sig);
  pid_t pid = fork();
  if (pid == 0) {
    const struct rlimit no_core = {0, 0};  // SIGQUIT and SIGABRT would dump a core
    setrlimit(RLIMIT_CORE, &no_core);
    try {
      write_page(path);
    } catch (...) {
      _exit(2);
    }
    _exit(0);
  }
  ASSERT_TRUE(WaitForNewName(dir.path(), "favorites.htm"));
  kill(pid, sig);
  int status = 0;
  waitpid(pid, &status, 0);
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) {
    EXPECT_EQ(fs::file_size(path), page_size);
  } else {
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    EXPECT_EQ(WTERMSIG(status), sig);
    EXPECT_EQ(ReadBytes(path), "old");
  }
  EXPECT_EQ(Names(dir.path()), std::vector<std::string>{"favorites.htm"});
}

TEST_F(FileWritePosixTest, AnInterruptDuringTheSaveRemovesTheTemporaryFile) {
  // A large page from one block written many times, so that the save takes a while.
  const std::string block(1 << 20, 'p');
  const std::vector<std::string_view> pieces(512, block);
  // Every signal whose default action ends the program.
  for (int sig : {SIGTERM, SIGINT, SIGHUP, SIGQUIT, SIGPIPE, SIGALRM, SIGXCPU, SIGUSR1, SIGUSR2,
                  SIGVTALRM, SIGPROF, SIGABRT, SIGRTMIN}) {
    ExpectAnInterruptLeavesTheOldFileOrTheWholePage(
        dir_, sig, block.size() * pieces.size(),
        [&](const std::string& path) { WriteWholeFile(path, pieces); });
  }
}

// The same while a page made a batch at a time is written as it is made: whichever batch the
// signal meets, the temporary file goes.
TEST_F(FileWritePosixTest, AnInterruptDuringAPageOfManyBatchesRemovesTheTemporaryFile) {
  for (int sig : {SIGTERM, SIGINT, SIGUSR1}) {
    ExpectAnInterruptLeavesTheOldFileOrTheWholePage(dir_, sig, std::uintmax_t{2048} * (256 << 10),
                                                    [](const std::string& path) {
                                                      TurnPage page(2048, 256 << 10);
                                                      WriteWholeFile(path, page);
                                                    });
  }
}

// Whether the process `pid` holds back `sig` at this moment, and whether it is pending there,
// as /proc tells.
bool HeldBackAndPending(pid_t pid, int sig, bool* pending) {
  std::FILE* f = std::fopen(("/proc/" + std::to_string(pid) + "/status").c_str(), "r");
  if (!f) return false;
  unsigned long long blocked = 0, shared = 0, own = 0;
  char line[256];
  while (std::fgets(line, sizeof line, f)) {
    std::sscanf(line, "SigBlk: %llx", &blocked);
    std::sscanf(line, "ShdPnd: %llx", &shared);
    std::sscanf(line, "SigPnd: %llx", &own);
  }
  std::fclose(f);
  const unsigned long long bit = 1ull << (sig - 1);
  *pending = ((shared | own) & bit) != 0;
  return (blocked & bit) != 0;
}

// Once the page is in the target's place, the save has happened: an interrupt held back while
// the rename went on must not end the program afterwards as if nothing had been saved.
TEST_F(FileWritePosixTest, AnInterruptHeldBackDuringTheRenameEndsNoCompletedSave) {
  const std::string path = dir_.Write("favorites.htm", "old");
  int observed = 0;  // rounds in which the signal was seen held back after the rename
  for (int round = 0; round < 100 && observed < 5; ++round) {
    SCOPED_TRACE(round);
    const ino_t old_inode = Stat(path).st_ino;
    pid_t pid = fork();
    if (pid == 0) _exit(SaveResult(path, "new"));
    // The moment the new file stands under the name, the save is in its last steps.
    struct stat st = {};
    for (int i = 0; i < 2000000; ++i) {
      if (stat(path.c_str(), &st) == 0 && st.st_ino != old_inode) break;
    }
    kill(pid, SIGTERM);
    bool pending = false;
    const bool held = HeldBackAndPending(pid, SIGTERM, &pending) && pending;
    int status = 0;
    waitpid(pid, &status, 0);
    const std::string bytes = ReadBytes(path);
    if (held && bytes == "new") {
      ++observed;
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
          << "ended by a signal after the page was saved: " << status;
    }
    if (WIFSIGNALED(status) && !held) {
      // Let through before the rename (the old page) or after the save had returned.
    } else if (!WIFSIGNALED(status)) {
      EXPECT_EQ(WEXITSTATUS(status), 0);
      EXPECT_EQ(bytes, "new");
    }
    Save(path, "old");
    EXPECT_EQ(Names(dir_.path()), std::vector<std::string>{"favorites.htm"});
  }
  if (observed == 0) GTEST_SKIP() << "the signal never arrived while the rename was held";
}

// A program that asked for it keeps the signals that would end it held back once a save has
// put its page in place, until it lets them through itself or saves again; a program that did
// not ask is ended at once. Each case runs in a child that saves, sends itself SIGTERM, notes
// that it is still alive, and then goes on as the case says.
TEST_F(FileWritePosixTest, SignalsHeldOnceSavedArriveWhenLetThroughOrAtTheNextSave) {
  enum class Then { kNothing, kLetThrough, kSaveAgain };
  struct Case {
    const char* name;
    bool hold;
    Then then;
    bool survives_the_signal;  // "alive" gets written
    int exit_code;             // when not ended by SIGTERM
  };
  const Case kCases[] = {
      {"not asked", false, Then::kNothing, false, 0},
      {"held to the end", true, Then::kNothing, true, 0},
      {"let through", true, Then::kLetThrough, true, 0},
      {"next save", true, Then::kSaveAgain, true, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const std::string first = dir_.Write("first.htm", "old");
    const std::string second = dir_.Write("second.htm", "old");
    const std::string alive = dir_.File("alive");
    pid_t pid = fork();
    if (pid == 0) {
      if (c.hold) HoldSignalsOnceSaved();
      Save(first, "new");
      raise(SIGTERM);
      close(open(alive.c_str(), O_WRONLY | O_CREAT, 0600));
      if (c.then == Then::kLetThrough) LetHeldSignalsThrough();
      if (c.then == Then::kSaveAgain) Save(second, "new");
      _exit(c.exit_code);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_EQ(ReadBytes(first), "new");
    EXPECT_EQ(fs::exists(alive), c.survives_the_signal);
    if (c.hold && c.then == Then::kNothing) {
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == c.exit_code) << status;
    } else {
      EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
    }
    // The save after the hold is stopped by what was held: its target stays, no file is left.
    EXPECT_EQ(ReadBytes(second), "old");
    fs::remove(alive);
    EXPECT_EQ(Names(dir_.path()), (std::vector<std::string>{"first.htm", "second.htm"}));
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

// Sets fs.protected_symlinks for its lifetime and puts back the value it found. The setting is
// the whole machine's and the tests run side by side, so each holder keeps a lock on the setting
// itself: no other test switches it under a save, and none takes a switched value for the one
// to put back.
class ProtectedSymlinks {
 public:
  explicit ProtectedSymlinks(bool on) {
    lock_ = open(kPath, O_RDONLY | O_CLOEXEC);
    if (lock_ < 0 || flock(lock_, LOCK_EX) != 0) return;
    std::FILE* f = std::fopen(kPath, "r");
    if (!f) return;
    const bool read = std::fscanf(f, "%d", &old_) == 1;
    std::fclose(f);
    if (read && Set(on ? 1 : 0)) made_ = true;
  }
  ~ProtectedSymlinks() {
    if (made_) Set(old_);
    if (lock_ >= 0) close(lock_);
  }
  ProtectedSymlinks(const ProtectedSymlinks&) = delete;
  ProtectedSymlinks& operator=(const ProtectedSymlinks&) = delete;
  bool made() const { return made_; }

 private:
  static constexpr char kPath[] = "/proc/sys/fs/protected_symlinks";
  static bool Set(int value) {
    std::FILE* f = std::fopen(kPath, "w");
    if (!f) return false;
    const bool ok = std::fprintf(f, "%d\n", value) > 0;
    return std::fclose(f) == 0 && ok;
  }
  int lock_ = -1;
  int old_ = 0;
  bool made_ = false;
};

// The attack: another user plants a link to a file of the victim's in a sticky, world-writable
// folder such as /tmp and waits for a save to it. The save follows the link only where the
// kernel would follow it for the user who saves.
TEST_F(FileWritePosixTest, ALinkPlantedInASharedFolderIsFollowedOnlyAsTheKernelAllows) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to switch the kernel setting and users";
  ASSERT_EQ(chmod(dir_.path().c_str(), 0755), 0);
  const fs::path shared = dir_.path() / "shared";
  const fs::path home = dir_.path() / "home";
  fs::create_directory(shared);
  fs::create_directory(home);
  ASSERT_EQ(chmod(shared.c_str(), 01777), 0);
  ASSERT_EQ(chown(home.c_str(), kUser, kUser), 0);
  const std::string victim = (home / "important.htm").string();
  const std::string link = (shared / "out.htm").string();

  const struct {
    const char* who;
    uid_t uid;  // 0: root saves
  } savers[] = {{"root", 0}, {"an ordinary user", kUser}};
  for (const auto& saver : savers) {
    for (const bool protect : {true, false}) {
      SCOPED_TRACE(std::string(saver.who) + (protect ? ", protected" : ", not protected"));
      dir_.Write("home/important.htm", "victim");
      ASSERT_EQ(chown(victim.c_str(), kUser, kUser), 0);
      ASSERT_EQ(chmod(victim.c_str(), 0644), 0);
      ASSERT_EQ(symlink(victim.c_str(), link.c_str()), 0);
      ASSERT_EQ(lchown(link.c_str(), kPlanter, kPlanter), 0);
      int result = -1;
      {
        ProtectedSymlinks setting(protect);
        if (!setting.made()) GTEST_SKIP() << "cannot switch fs.protected_symlinks here";
        const auto save = [&] { return SaveResult(link, "attacker's lines"); };
        result = saver.uid == 0 ? save() : AsUser(saver.uid, {}, save);
      }
      if (protect) {
        EXPECT_EQ(result, 1);
        EXPECT_EQ(ReadBytes(victim), "victim");
      } else {
        EXPECT_EQ(result, 0);
        EXPECT_EQ(ReadBytes(victim), "attacker's lines");
        EXPECT_EQ(Stat(victim).st_uid, kUser);
      }
      EXPECT_TRUE(fs::is_symlink(link));
      EXPECT_EQ(Names(shared), std::vector<std::string>{"out.htm"});
      EXPECT_EQ(Names(home), std::vector<std::string>{"important.htm"});
      fs::remove(link);
    }
  }
}

// A link to a name not taken yet creates the file there only where the kernel follows it.
TEST_F(FileWritePosixTest, ALinkToAMissingFileInASharedFolderIsRefusedWhereProtected) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to switch the kernel setting";
  const fs::path shared = dir_.path() / "shared";
  fs::create_directory(shared);
  ASSERT_EQ(chmod(shared.c_str(), 01777), 0);
  const std::string link = (shared / "out.htm").string();
  const std::string planted = dir_.File("planted.htm");
  ASSERT_EQ(symlink(planted.c_str(), link.c_str()), 0);
  ASSERT_EQ(lchown(link.c_str(), kPlanter, kPlanter), 0);
  ProtectedSymlinks setting(true);
  if (!setting.made()) GTEST_SKIP() << "cannot switch fs.protected_symlinks here";
  EXPECT_THROW(Save(link, "attacker's lines"), EFCreateError);
  EXPECT_FALSE(fs::exists(planted));
  EXPECT_EQ(Names(shared), std::vector<std::string>{"out.htm"});
}

// Descriptors: what the caller opened is written as it stands, never renamed over.
TEST_F(FileWritePosixTest, ADescriptorIsWrittenAsItStands) {
  // Appended to a log (`>> log.htm`): the log keeps what it held.
  {
    const std::string log = dir_.Write("log.htm", "earlier\n");
    const std::string identity = std::to_string(Stat(log).st_ino);
    const int fd = open(log.c_str(), O_WRONLY | O_APPEND);
    ASSERT_GE(fd, 0);
    Save("/dev/fd/" + std::to_string(fd), "page");
    close(fd);
    EXPECT_EQ(ReadBytes(log), "earlier\npage");
    EXPECT_EQ(std::to_string(Stat(log).st_ino), identity);
  }
  // A pipe (`| wc`, `>(gzip)`).
  {
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    Save("/proc/self/fd/" + std::to_string(ends[1]), "through the pipe");
    close(ends[1]);
    char buf[64] = {};
    const ssize_t n = read(ends[0], buf, sizeof buf);
    close(ends[0]);
    EXPECT_EQ(std::string(buf, n > 0 ? static_cast<std::size_t>(n) : 0), "through the pipe");
  }
  // A file deleted while open: no file named after it appears.
  {
    const std::string gone = dir_.Write("gone.htm", "");
    const int fd = open(gone.c_str(), O_RDWR);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(unlink(gone.c_str()), 0);
    Save("/dev/fd/" + std::to_string(fd), "page");
    char buf[16] = {};
    const ssize_t n = pread(fd, buf, sizeof buf, 0);
    close(fd);
    EXPECT_EQ(std::string(buf, n > 0 ? static_cast<std::size_t>(n) : 0), "page");
  }
  EXPECT_EQ(Names(dir_.path()), std::vector<std::string>{"log.htm"});
}

#ifdef SLIMMK_PROGRAM
// The same through the program's standard output, as a shell user writes it.
TEST_F(FileWritePosixTest, TheProgramWritesToStandardOutputAsTheShellSetItUp) {
  const std::string input = dir_.Write("fav.htm", SmallExport());
  const std::string log = dir_.Write("log.htm", "earlier\n");
  const std::string program = "'" + std::string(SLIMMK_PROGRAM) +
                              "' --same-window -o /dev/stdout '" + input + "' </dev/null";
  ASSERT_EQ(std::system((program + " >>'" + log + "'").c_str()), 0);
  const std::string appended = ReadBytes(log);
  EXPECT_EQ(appended.substr(0, 8), "earlier\n");
  EXPECT_NE(appended.find("</FONT>\r\n"), std::string::npos);
  const std::string counted = dir_.File("count.txt");
  ASSERT_EQ(std::system((program + " | wc -c >'" + counted + "'").c_str()), 0);
  EXPECT_EQ(std::stoul(ReadBytes(counted)), appended.size() - 8);
}
#endif

// A user who may not give the file away keeps its group, or does not save: the group bits
// must not come to mean the user's own group.
TEST_F(FileWritePosixTest, AnOrdinaryUserKeepsTheGroupOrDoesNotSave) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to stage another user's file";
  constexpr gid_t kStaff = 5555;  // a group of the user's
  constexpr gid_t kOther = 6666;  // a group the user is not in
  ASSERT_EQ(chmod(dir_.path().c_str(), 0777), 0);
  const std::string shared = dir_.Write("shared.htm", "old");
  ASSERT_EQ(chown(shared.c_str(), 0, kStaff), 0);
  ASSERT_EQ(chmod(shared.c_str(), 0660), 0);
  const std::string foreign = dir_.Write("foreign.htm", "old");
  ASSERT_EQ(chown(foreign.c_str(), 0, kOther), 0);
  ASSERT_EQ(chmod(foreign.c_str(), 0666), 0);

  EXPECT_EQ(AsUser(kUser, {kStaff}, [&] { return SaveResult(shared, "new"); }), 0);
  EXPECT_EQ(ReadBytes(shared), "new");
  EXPECT_EQ(Stat(shared).st_uid, kUser);
  EXPECT_EQ(Stat(shared).st_gid, kStaff);
  EXPECT_EQ(Stat(shared).st_mode & 07777, 0660u);

  EXPECT_EQ(AsUser(kUser, {kStaff}, [&] { return SaveResult(foreign, "new"); }), 1);
  EXPECT_EQ(ReadBytes(foreign), "old");
  EXPECT_EQ(Stat(foreign).st_uid, 0u);
  EXPECT_EQ(Stat(foreign).st_gid, kOther);
  EXPECT_EQ(Names(dir_.path()), (std::vector<std::string>{"foreign.htm", "shared.htm"}));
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
