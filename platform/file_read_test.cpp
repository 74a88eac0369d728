#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <new>
#include <string>

#include "classlib/exceptions.h"
#include "platform/files.h"
#include "rewrite/line_list.h"
#include "testing/temp_dir.h"

namespace slimmk {

namespace {

// Both loaders share their checks; each test runs against both.
struct Loader {
  const char* name;
  std::function<std::string(const std::string&)> read;
};

const Loader kLoaders[] = {
    {"string", [](const std::string& path) { return ReadWholeFile(path); }},
    {"buffer",
     [](const std::string& path) {
       BigBuffer buffer = ReadWholeFileBuffer(path);
       return std::string(buffer.data(), buffer.size());
     }},
};

void PrintTo(const Loader& loader, std::ostream* os) { *os << loader.name; }

class FileReadTest : public ::testing::TestWithParam<Loader> {};

INSTANTIATE_TEST_SUITE_P(Loaders, FileReadTest, ::testing::ValuesIn(kLoaders),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_P(FileReadTest, ReadsEveryByteOfAPlainFile) {
  TempDir dir;
  std::string bytes("<DL>\r\n\x83_\0tail", 12);
  for (int i = 0; i < 20000; ++i) bytes += "line " + std::to_string(i) + "\r\n";
  EXPECT_EQ(GetParam().read(dir.Write("a.htm", bytes)), bytes);
  EXPECT_EQ(GetParam().read(dir.Write("empty.htm", "")), "");
}

TEST_P(FileReadTest, RefusesWhatIsNotAPlainFile) {
  TempDir dir;
  const std::string fifo = dir.File("fifo");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // A FIFO without a writer would block a plain open for ever.
  const std::string cases[] = {fifo, "/dev/zero", "/dev/null", dir.path().string(),
                               dir.File("missing.htm")};
  for (const std::string& path : cases) {
    try {
      GetParam().read(path);
      ADD_FAILURE() << path << " was read";
    } catch (const EFOpenError& error) {
      EXPECT_EQ(error.Argument(), path);
    }
  }
}

TEST_P(FileReadTest, AFileThatDeliversFewerBytesThanItsSizeIsAReadError) {
  // sysfs reports a size of one page for files that hold a few bytes.
  const std::string path = "/sys/kernel/mm/transparent_hugepage/enabled";
  struct stat st;
  if (stat(path.c_str(), &st) != 0 || st.st_size != 4096) GTEST_SKIP() << "no sysfs file";
  EXPECT_THROW(GetParam().read(path), EReadError);
}

TEST_P(FileReadTest, AFileThatDeliversMoreBytesThanItsSizeIsAReadError) {
  // procfs reports a size of 0 for files that hold text.
  EXPECT_THROW(GetParam().read("/proc/self/status"), EReadError);
}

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

// The line list on top of the loader: a failed load leaves the document as it was.
TEST(LineListLoadTest, AFailedLoadLeavesTheListAsItWas) {
  TempDir dir;
  TStringList document;
  document.SetText("kept\r\n");
  for (const std::string& path :
       {std::string("/dev/zero"), dir.File("missing.htm"), std::string("/proc/self/status")}) {
    EXPECT_THROW(document.LoadFromFile(path), Exception) << path;
    ASSERT_EQ(document.Count(), 1);
    EXPECT_EQ(document.Get(0), "kept");
  }
}

}  // namespace

#ifdef SLIMMK_PROGRAM
namespace {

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
    EXPECT_FALSE(std::filesystem::exists(page)) << input;
  }
}

}  // namespace
#endif

}  // namespace slimmk
