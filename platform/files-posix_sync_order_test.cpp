// The order in which the save makes the page durable, seen from outside: the terminal program
// runs with a library preloaded that writes down every flush and every rename. The page must
// be on the disk before it takes the target's place, and the folder flushed after that, so
// that a power cut leaves either the old file or the whole new one.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "testing/fixtures.h"
#include "testing/program_run-posix.h"
#include "testing/temp_dir.h"

namespace slimmk {

namespace {

namespace fs = std::filesystem;

struct Call {
  std::string what;  // "flush" or "rename"
  std::string kind;  // flushes: "file", "dir" or "other"
  dev_t dev = 0;
  ino_t ino = 0;
  long long size = -1;  // flushes: the file's size when it was flushed
  std::string line;     // for messages
};

std::vector<Call> ReadTrace(const std::string& path) {
  std::vector<Call> calls;
  std::istringstream lines(ReadBytes(path));
  for (std::string line; std::getline(lines, line);) {
    std::istringstream words(line);
    Call call;
    std::string name;
    unsigned long long dev = 0, ino = 0;
    words >> call.what >> name;
    if (call.what == "flush") words >> call.kind >> dev >> ino >> call.size;
    if (call.what == "rename") words >> dev >> ino;
    call.dev = static_cast<dev_t>(dev);
    call.ino = static_cast<ino_t>(ino);
    call.line = line;
    calls.push_back(call);
  }
  return calls;
}

std::string Show(const std::vector<Call>& calls) {
  std::string out = "calls:\n";
  for (const Call& c : calls) out += "  " + c.line + "\n";
  return out;
}

struct stat StatOf(const std::string& path) {
  struct stat st = {};
  stat(path.c_str(), &st);
  return st;
}

// Index of the first call at or after `from` that `match` accepts; -1 when none does.
template <typename Match>
int Find(const std::vector<Call>& calls, std::size_t from, Match match) {
  for (std::size_t i = from; i < calls.size(); ++i) {
    if (match(calls[i])) return static_cast<int>(i);
  }
  return -1;
}

// An instrumented program must not refuse a library loaded before its sanitizer runtime.
std::string AsanOptions() {
  const char* given = std::getenv("ASAN_OPTIONS");
  return std::string(given != nullptr && *given ? std::string(given) + ":" : "") +
         "verify_asan_link_order=0";
}

// Saves the small export's page to `target` and checks the calls: the file that ends up as the
// page (the same inode) was flushed whole, then renamed, and then `page_folder` was flushed.
void ExpectFlushRenameFlush(const std::string& target, const std::string& page_folder) {
  TempDir scratch;
  const std::string input = scratch.Write("favorites.htm", SmallExport());
  const std::string trace = scratch.File("trace");
  ProgramRunOptions options;
  options.stdin_path = "/dev/null";
  options.environment = {{"LD_PRELOAD", SLIMMK_SYSCALL_TRACE_LIBRARY},
                         {"SLIMMK_SYSCALL_TRACE", trace},
                         {"ASAN_OPTIONS", AsanOptions()}};
  ProgramRunResult run = RunTerminalProgram({"--same-window", "-o", target, input}, options);
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string page = ReadBytes(target);
  ASSERT_EQ(MaskTimestamp(page), SmallExportPage(false, kMaskedTimestamp));

  const std::vector<Call> calls = ReadTrace(trace);
  const struct stat saved = StatOf(target);
  const struct stat folder = StatOf(page_folder);
  const int renamed = Find(calls, 0, [&](const Call& c) {
    return c.what == "rename" && c.dev == saved.st_dev && c.ino == saved.st_ino;
  });
  ASSERT_GE(renamed, 0) << "the page did not come into place by a rename\n" << Show(calls);
  const int flushed = Find(calls, 0, [&](const Call& c) {
    return c.what == "flush" && c.kind == "file" && c.dev == saved.st_dev &&
           c.ino == saved.st_ino && c.size == static_cast<long long>(page.size());
  });
  EXPECT_GE(flushed, 0) << "the whole page was never flushed\n" << Show(calls);
  EXPECT_LT(flushed, renamed) << "the page was flushed after the rename\n" << Show(calls);
  const int folder_flushed = Find(calls, static_cast<std::size_t>(renamed + 1), [&](const Call& c) {
    return c.what == "flush" && c.kind == "dir" && c.dev == folder.st_dev && c.ino == folder.st_ino;
  });
  EXPECT_GE(folder_flushed, 0) << "the folder was not flushed after the rename\n" << Show(calls);
}

TEST(SaveSyncOrder, ReplacedFileIsFlushedBeforeTheRenameAndItsFolderAfter) {
  TempDir dir;
  const std::string target = dir.Write("page.htm", "old page\r\n");
  ExpectFlushRenameFlush(target, dir.path().string());
}

TEST(SaveSyncOrder, NewFileIsFlushedBeforeTheRenameAndItsFolderAfter) {
  TempDir dir;
  ExpectFlushRenameFlush(dir.File("new.htm"), dir.path().string());
}

// Through a link the page replaces the file at the link's end: that file's folder is the one
// whose entry changed, and the one to flush.
TEST(SaveSyncOrder, ThroughALinkTheFolderOfTheFileBehindItIsFlushed) {
  TempDir dir;
  fs::create_directory(dir.path() / "real");
  const std::string file = dir.Write("real/page.htm", "old page\r\n");
  fs::create_symlink("real/page.htm", dir.path() / "link.htm");
  ExpectFlushRenameFlush(dir.File("link.htm"), dir.File("real"));
  EXPECT_TRUE(fs::is_symlink(dir.path() / "link.htm"));
}

}  // namespace

}  // namespace slimmk
