// The terminal program in batch use, run for real: options on its command line, answers (if
// any) on its standard input, and its exit status, output and messages checked.
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "stamps/version_text.h"
#include "testing/program_run-posix.h"
#include "testing/temp_dir.h"

namespace slimmk {

namespace {

namespace fs = std::filesystem;

const std::string kSample = std::string(SLIMMK_SOURCE_DIR) + "/samples/favorites.htm";
const std::string kNotFavorites = std::string(SLIMMK_SOURCE_DIR) + "/README.md";

// Starts the program with standard input, output and error on files in `dir`.
// A file-size limit of `file_size_limit` bytes, when given, stages a full disk.
pid_t Start(const TempDir& dir, const std::vector<std::string>& arguments, const std::string& input,
            long file_size_limit = -1) {
  const std::string in = dir.Write(".stdin", input);
  const std::string out = dir.File(".stdout");
  const std::string err = dir.File(".stderr");
  pid_t pid = fork();
  if (pid == 0) {
    int in_fd = open(in.c_str(), O_RDONLY);
    int out_fd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    int err_fd = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(in_fd, 0);
    dup2(out_fd, 1);
    dup2(err_fd, 2);
    // Messages in English, whatever the machine's language.
    setenv("LC_ALL", "C", 1);
    if (file_size_limit >= 0) {
      struct rlimit limit = {static_cast<rlim_t>(file_size_limit),
                             static_cast<rlim_t>(file_size_limit)};
      setrlimit(RLIMIT_FSIZE, &limit);
    }
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(SLIMMK_PROGRAM));
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(SLIMMK_PROGRAM, argv.data());
    _exit(127);
  }
  return pid;
}

struct Outcome {
  int status;  // the exit status; -1 when the program did not exit normally
  std::string out;
  std::string err;
};

Outcome RunProgram(const TempDir& dir, const std::vector<std::string>& arguments,
                   const std::string& input = "", long file_size_limit = -1) {
  pid_t pid = Start(dir, arguments, input, file_size_limit);
  int status = 0;
  waitpid(pid, &status, 0);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadBytes(dir.File(".stdout")),
          ReadBytes(dir.File(".stderr"))};
}

// The folder's names without the runs' own standard streams.
std::vector<std::string> Names(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) {
    std::string name = entry.path().filename();
    if (name != ".stdin" && name != ".stdout" && name != ".stderr") names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

// A page with its time stamp blanked, so that two conversions can be compared.
std::string WithoutTimestamp(std::string page) {
  std::string::size_type at = page.find("Last Modified: ");
  if (at != std::string::npos) page.erase(at, page.find("\r\n", at) - at);
  return page;
}

std::size_t CountLines(const std::string& page) {
  std::size_t n = 0;
  for (std::string::size_type at = 0; (at = page.find("\r\n", at)) != std::string::npos; at += 2) {
    ++n;
  }
  return n;
}

class BatchProgramTest : public testing::Test {
 protected:
  TempDir dir_;
};

TEST_F(BatchProgramTest, OptionsAnswerEveryQuestionAndTheSameConversionRuns) {
  // The same conversion answered on the terminal, for comparison.
  const std::string input = dir_.Write("favorites.htm", ReadBytes(kSample));
  const std::string asked_page = dir_.File("asked.htm");
  Outcome asked = RunProgram(dir_, {input}, "y\ny\n" + asked_page + "\n");
  ASSERT_EQ(asked.status, 0) << asked.err;

  const std::string page = dir_.File("page.htm");
  Outcome batch = RunProgram(dir_, {"--new-window", "-o", page, input});
  EXPECT_EQ(batch.status, 0);
  EXPECT_EQ(batch.err, "");  // not one question shown
  EXPECT_EQ(batch.out, "");
  EXPECT_EQ(WithoutTimestamp(ReadBytes(page)), WithoutTimestamp(ReadBytes(asked_page)));
  EXPECT_EQ(CountLines(ReadBytes(page)), 20u - 1 + 7);
  EXPECT_NE(ReadBytes(page).find(" TARGET=\"Slimmk\""), std::string::npos);
}

TEST_F(BatchProgramTest, OutputReplacesAnExistingFileWithoutTheOverwriteQuestion) {
  const std::string page = dir_.Write("page.htm", "an older page");
  Outcome run = RunProgram(dir_, {"--same-window", "--output=" + page, kSample});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(ReadBytes(page).rfind("<!-- Reduced by Slimmark v", 0), 0u);
  EXPECT_EQ(ReadBytes(page).find("TARGET"), std::string::npos);
  EXPECT_EQ(Names(dir_.path()), std::vector<std::string>{"page.htm"});
}

TEST_F(BatchProgramTest, OutputDashWritesOnlyThePageToStandardOutput) {
  Outcome run = RunProgram(dir_, {"--new-window", "-o", "-", kSample});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out.rfind("<!-- Reduced by Slimmark v", 0), 0u);
  EXPECT_EQ(CountLines(run.out), 20u - 1 + 7);
  EXPECT_EQ(run.out.substr(run.out.size() - 9), "</FONT>\r\n");
  EXPECT_EQ(Names(dir_.path()), std::vector<std::string>{});
}

// A page many times larger than a pipe holds, read from a real pipe as it comes: the same bytes
// as the page saved to a file.
TEST_F(BatchProgramTest, OutputDashThroughAPipeGivesTheSamePageAsASave) {
  std::string sample = ReadBytes(kSample);
  const std::string entry =
      "        <DT><A HREF=\"http://www.example.com/many\" ADD_DATE=\"958021451\">many</A>\r\n";
  const std::size_t last_list = sample.rfind("</DL>");
  ASSERT_NE(last_list, std::string::npos);
  std::string entries;
  for (int i = 0; i < 40000; ++i) entries += entry;
  sample.insert(last_list, entries);
  const std::string input = dir_.Write("big.htm", sample);
  const std::string saved = dir_.File("saved.htm");
  ASSERT_EQ(RunProgram(dir_, {"--same-window", "-o", saved, input}).status, 0);

  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  pid_t pid = fork();
  if (pid == 0) {
    dup2(fds[1], 1);
    close(fds[0]);
    close(fds[1]);
    execl(SLIMMK_PROGRAM, SLIMMK_PROGRAM, "--same-window", "-o", "-", input.c_str(), nullptr);
    _exit(127);
  }
  close(fds[1]);
  std::string piped;
  char buffer[4096];
  for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) != 0;) {
    if (n < 0 && errno == EINTR) continue;
    ASSERT_GT(n, 0);
    piped.append(buffer, static_cast<std::size_t>(n));
  }
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  const std::string page = ReadBytes(saved);
  EXPECT_GT(page.size(), std::size_t{1} << 20);
  // The footer's time stamp may differ by a second between the two runs.
  const std::size_t footer = page.rfind("<BR>");
  ASSERT_NE(footer, std::string::npos);
  EXPECT_EQ(piped.size(), page.size());
  EXPECT_TRUE(piped.compare(0, footer, page, 0, footer) == 0);
}

TEST_F(BatchProgramTest, AQuestionNoOptionAnswersIsStillAsked) {
  // -o answers the save question only: the new-window question is asked and answered Yes.
  const std::string page = dir_.File("page.htm");
  Outcome run = RunProgram(dir_, {"-o", page, kSample}, "y\n");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.err.find("[y/n]"), std::string::npos);
  EXPECT_EQ(run.err.find("[y/n]"), run.err.rfind("[y/n]"));  // asked once: the save is not
  EXPECT_NE(ReadBytes(page).find(" TARGET=\"Slimmk\""), std::string::npos);

  // The window option answers that question; the save question and dialog are asked.
  const std::string chosen = dir_.File("chosen.htm");
  run = RunProgram(dir_, {"--same-window", kSample}, "y\n" + chosen + "\n");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(ReadBytes(chosen).find("TARGET"), std::string::npos);
}

TEST_F(BatchProgramTest, EveryEndWithoutAPageFailsWithOneLine) {
  fs::create_directory(dir_.path() / "folder");
  const std::string page = dir_.File("page.htm");
  const struct {
    std::vector<std::string> arguments;
    int status;
    std::string message_part;  // "" when no message is expected at all
  } cases[] = {
      {{"-o", page, dir_.File("missing.htm")}, 3, ": No such file or directory"},
      {{"--new-window", "-o", page, dir_.File("folder")}, 3, ": Is a directory"},
      {{"-o", page}, 3, "no file was chosen"},  // the open dialog meets the end of input
      {{"--new-window", "-o", page, kNotFavorites}, 4, ""},
      {{"--new-window", kSample}, 5, "the page was not saved"},
      // Errors name their file and give the system's reason.
      {{"--new-window", "-o", dir_.File("missing/page.htm"), kSample},
       1,
       "slimmk: " + dir_.File("missing/page.htm") + ": No such file or directory\n"},
      {{"--new-window", "-o", "/dev/full", kSample},
       1,
       "slimmk: /dev/full: No space left on device\n"},
      {{"--bogus", kSample}, 2, "unrecognized option '--bogus'"},
      {{"-o"}, 2, "option requires an argument -- 'o'"},
      {{kSample, "--new-window", "-o", page}, 2, "options go before FILE: '--new-window'"},
      // Without options a missing file ends quietly, as it always has.
      {{dir_.File("missing.htm")}, 0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments.front() + " ... " + c.arguments.back());
    Outcome run = RunProgram(dir_, c.arguments);
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.out, "");
    if (c.status == 4) {
      // The rejection is the one line.
      EXPECT_EQ(run.err, "slimmk: " + kNotFavorites + ": not an exported favorites file\n");
    } else if (c.message_part.empty()) {
      EXPECT_EQ(run.err, "");
    } else {
      EXPECT_NE(run.err.find(c.message_part), std::string::npos) << run.err;
    }
    if (c.status == 1 || c.status > 2) {
      // Batch failures end in one line (after any questions that were asked).
      EXPECT_EQ(run.err.back(), '\n');
    }
    EXPECT_EQ(Names(dir_.path()), std::vector<std::string>{"folder"});
  }
}

// Saving faults staged for real: the old file stays byte for byte, no temporary file is left, and
// the error box tells what failed.
TEST_F(BatchProgramTest, AFailedSaveLeavesTheOldFile) {
  const std::string old_page(2000, 'o');
  const std::string target = dir_.Write("favorites.htm", old_page);
  const std::string read_only = dir_.Write("read-only.htm", old_page);
  chmod(read_only.c_str(), 0444);
  const struct {
    std::string target;
    long file_size_limit;
    std::string message_part;
  } cases[] = {
      // A full disk part way through the page (of some 900 bytes); the limits leave room
      // for the error message on the error stream, itself a file here.
      {target, 600, "slimmk: " + target + ": File too large\n"},
      {target, 150, "slimmk: " + target + ": File too large\n"},
      {read_only, -1, "slimmk: " + read_only + ": Permission denied\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.target + " " + std::to_string(c.file_size_limit));
    Outcome run =
        RunProgram(dir_, {"--new-window", "-o", c.target, kSample}, "", c.file_size_limit);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find(c.message_part), std::string::npos) << run.err;
    EXPECT_EQ(ReadBytes(c.target), old_page);
    EXPECT_EQ(Names(dir_.path()), (std::vector<std::string>{"favorites.htm", "read-only.htm"}));
  }
}

TEST_F(BatchProgramTest, SavingThroughALinkKeepsTheLink) {
  const std::string real = dir_.Write("favorites.htm", "old");
  fs::create_symlink("favorites.htm", dir_.path() / "link.htm");
  Outcome run = RunProgram(dir_, {"--same-window", "-o", dir_.File("link.htm"), kSample});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(fs::is_symlink(dir_.path() / "link.htm"));
  EXPECT_EQ(ReadBytes(real).rfind("<!-- Reduced by Slimmark v", 0), 0u);
}

TEST_F(BatchProgramTest, HelpAndVersionGoToStandardOutput) {
  Outcome help = RunProgram(dir_, {"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.out.rfind("Usage: slimmk [OPTION]... [FILE]\n", 0), 0u);
  EXPECT_NE(help.out.find("Exit status:"), std::string::npos);
  EXPECT_EQ(help.err, "");

  // The GNU form: name, package and version, then copyright and licence.
  Outcome version = RunProgram(dir_, {"-V", kSample});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out.rfind(
                "slimmk (Slimmark) " + GetVersionText(SLIMMK_PROGRAM) + "\nCopyright (C) ", 0),
            0u)
      << version.out;
  EXPECT_NE(version.out.find("\nLicense MIT"), std::string::npos);
  EXPECT_EQ(version.err, "");
}

TEST_F(BatchProgramTest, OptionsAfterFileAreRefusedEvenAfterDoubleDash) {
  // With nothing on standard input the questions would meet its end and the run end quietly
  // without a page: the -o after FILE must not be dropped.
  const std::string input = dir_.Write("fav.htm", ReadBytes(kSample));
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"--", input, "-o", dir_.File("out.htm")},
        std::vector<std::string>{input, "-o", dir_.File("out.htm")}}) {
    SCOPED_TRACE(arguments.front());
    Outcome run = RunProgram(dir_, arguments);
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("options go before FILE: '-o'"), std::string::npos) << run.err;
    EXPECT_EQ(Names(dir_.path()), std::vector<std::string>{"fav.htm"});
  }
}

TEST_F(BatchProgramTest, DashReadsTheExportFromStandardInput) {
  Outcome run = RunProgram(dir_, {"--new-window", "-o", "-", "-"}, ReadBytes(kSample));
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(CountLines(run.out), 20u - 1 + 7);
  EXPECT_NE(run.out.find(" TARGET=\"Slimmk\""), std::string::npos);

  const std::string page = dir_.File("page.htm");
  run = RunProgram(dir_, {"--same-window", "-o", page, "--", "-"}, ReadBytes(kSample));
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(WithoutTimestamp(ReadBytes(page)).find("TARGET"), std::string::npos);
  EXPECT_EQ(CountLines(ReadBytes(page)), 20u - 1 + 7);

  // Not an export on standard input: rejected as a file would be.
  run = RunProgram(dir_, {"--same-window", "-o", page, "-"}, "<HTML>\r\n");
  EXPECT_EQ(run.status, 4);
}

TEST_F(BatchProgramTest, AFullStandardOutputIsToldAsSuch) {
  const std::string err = dir_.File(".stderr");
  pid_t pid = fork();
  if (pid == 0) {
    int out_fd = open("/dev/full", O_WRONLY);
    int err_fd = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (out_fd < 0 || err_fd < 0) _exit(126);
    dup2(out_fd, 1);
    dup2(err_fd, 2);
    setenv("LC_ALL", "C", 1);
    execl(SLIMMK_PROGRAM, SLIMMK_PROGRAM, "--same-window", "-o", "-", kSample.c_str(), nullptr);
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_EQ(ReadBytes(err), "slimmk: standard output: No space left on device\n");
}

// Help and version that cannot be written are failures told as the GNU tools tell them: on a
// full disk and on a closed standard output.
TEST_F(BatchProgramTest, HelpAndVersionThatCannotBeWrittenFail) {
  const std::string err = dir_.File(".stderr");
  const struct {
    const char* option;
    bool closed;  // standard output closed, else /dev/full
    const char* told;
  } cases[] = {
      {"--help", false, "slimmk: write error: No space left on device\n"},
      {"--version", false, "slimmk: write error: No space left on device\n"},
      {"--help", true, "slimmk: write error: Bad file descriptor\n"},
      {"--version", true, "slimmk: write error: Bad file descriptor\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.option) + (c.closed ? " >&-" : " >/dev/full"));
    pid_t pid = fork();
    if (pid == 0) {
      int err_fd = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      if (err_fd < 0) _exit(126);
      dup2(err_fd, 2);
      if (c.closed) {
        close(1);
      } else {
        int out_fd = open("/dev/full", O_WRONLY);
        if (out_fd < 0) _exit(126);
        dup2(out_fd, 1);
      }
      setenv("LC_ALL", "C", 1);
      execl(SLIMMK_PROGRAM, SLIMMK_PROGRAM, c.option, nullptr);
      _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_EQ(ReadBytes(err), c.told);
  }
}

// Several FILEs in batch use make one page: the exports are read as trees, one after the other.
TEST_F(BatchProgramTest, SeveralFilesMakeOnePage) {
  const std::string a = dir_.Write("a.htm", ReadBytes(kSample));
  const std::string b = dir_.Write("b.htm", ReadBytes(kSample));
  Outcome run = RunProgram(dir_, {"--same-window", "-o", dir_.File("both.htm"), a, b});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  const std::string page = ReadBytes(dir_.File("both.htm"));
  const std::string link = "<A HREF=\"http://search.example.com/\">";
  const std::size_t first = page.find(link);
  ASSERT_NE(first, std::string::npos) << page;
  EXPECT_NE(page.find(link, first + 1), std::string::npos) << page;
  EXPECT_EQ(ReadBytes(a), ReadBytes(kSample));
}

TEST_F(BatchProgramTest, OutputDirSavesEachFileUnderItsNameAndEndsWithTheWorstStatus) {
  fs::create_directory(dir_.path() / "in");
  fs::create_directory(dir_.path() / "out");
  const std::string a = dir_.Write("in/a.htm", ReadBytes(kSample));
  const std::string b = dir_.Write("in/b.htm", ReadBytes(kSample));
  const std::string page = dir_.Write("in/page.htm", "<HTML>\r\n");
  const std::string out = dir_.File("out");

  Outcome run = RunProgram(dir_, {"--new-window", "--output-dir=" + out, a, b});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(Names(out), (std::vector<std::string>{"a.htm", "b.htm"}));
  EXPECT_NE(ReadBytes(dir_.File("out/b.htm")).find(" TARGET=\"Slimmk\""), std::string::npos);
  EXPECT_EQ(ReadBytes(a), ReadBytes(kSample));

  // One line per failure; the others are still converted.
  fs::remove_all(out);
  fs::create_directory(out);
  run = RunProgram(dir_, {"--same-window", "--output-dir", out, page, dir_.File("in/none.htm"), a});
  EXPECT_EQ(run.status, 4) << run.err;
  EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 2) << run.err;
  EXPECT_NE(run.err.find("none.htm: No such file or directory"), std::string::npos) << run.err;
  EXPECT_EQ(Names(out), std::vector<std::string>{"a.htm"});
}

// With --output-dir no FILE is replaced by a page, however its name is spelt: such a FILE is
// refused in one line that names it, and the others go on.
TEST_F(BatchProgramTest, OutputDirNeverReplacesAFileBeingConverted) {
  fs::create_directory(dir_.path() / "in");
  fs::create_directory(dir_.path() / "hard");
  const std::string export_bytes = ReadBytes(kSample);
  const std::string c = dir_.Write("in/c.htm", export_bytes);
  const std::string d = dir_.Write("in/d.htm", export_bytes);
  fs::create_directory_symlink(dir_.path() / "in", dir_.path() / "alias");
  fs::create_hard_link(c, dir_.path() / "hard" / "c.htm");
  fs::create_directory(dir_.path() / "other");
  const std::string other = dir_.Write("other/d.htm", export_bytes);
  const std::string pointer = dir_.File("pointer.htm");
  fs::create_symlink(d, pointer);
  struct Case {
    const char* name;
    std::string output_dir;
    std::vector<std::string> files;
    std::vector<std::string> refused;
    std::vector<std::string> saved;  // in the output folder
  } cases[] = {
      {"the export's own folder", dir_.File("in/."), {c}, {c}, {}},
      {"a second spelling of it", dir_.File("in") + "//", {c, d}, {c, d}, {}},
      {"a symbolic link to it", dir_.File("alias"), {c}, {c}, {}},
      {"a hard link of the export", dir_.File("hard"), {c, d}, {c}, {"d.htm"}},
      // Another FILE of the run, named through a link, would be replaced by this one's page.
      {"another FILE", dir_.File("in"), {other, pointer}, {other}, {"pointer.htm"}},
  };
  for (const Case& t : cases) {
    SCOPED_TRACE(t.name);
    std::vector<std::string> arguments = {"--same-window", "--output-dir=" + t.output_dir};
    arguments.insert(arguments.end(), t.files.begin(), t.files.end());
    Outcome run = RunProgram(dir_, arguments);
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'),
              static_cast<std::ptrdiff_t>(t.refused.size()))
        << run.err;
    for (const std::string& file : t.refused) {
      EXPECT_NE(run.err.find("slimmk: " + file + ": its page would replace a file being converted"),
                std::string::npos)
          << run.err;
    }
    EXPECT_EQ(ReadBytes(c), export_bytes);
    EXPECT_EQ(ReadBytes(d), export_bytes);
    EXPECT_EQ(ReadBytes(other), export_bytes);
    for (const std::string& name : t.saved) {
      const std::string page = ReadBytes(t.output_dir + "/" + name);
      EXPECT_EQ(page.find("<!-- Reduced by Slimmark"), 0u) << name;
      fs::remove(t.output_dir + "/" + name);
    }
  }
  EXPECT_EQ(Names(dir_.path() / "in"), (std::vector<std::string>{"c.htm", "d.htm"}));
  EXPECT_EQ(Names(dir_.path() / "hard"), std::vector<std::string>{"c.htm"});
}

// The case as it was met: in the export's own folder, "--output-dir=." and the bare name.
TEST_F(BatchProgramTest, OutputDirDotInTheExportsFolderLeavesTheExport) {
  const std::string export_bytes = ReadBytes(kSample);
  dir_.Write("c.htm", export_bytes);
  ProgramRunOptions options;
  options.folder = dir_.path().string();
  options.environment = {{"LC_ALL", "C"}};
  const ProgramRunResult run =
      RunTerminalProgram({"--same-window", "--output-dir=.", "c.htm"}, options);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "slimmk: c.htm: its page would replace a file being converted (./c.htm)\n");
  EXPECT_EQ(ReadBytes(dir_.File("c.htm")), export_bytes);
}

// Interrupts the program at varied moments of converting and saving a large file: the target
// is always either the old file or the complete new page, and no temporary file is left.
TEST_F(BatchProgramTest, AnInterruptLeavesTheOldFileOrTheWholePage) {
  std::string big = ReadBytes(kSample);
  big.resize(big.rfind("</DL>"));
  for (int i = 0; i < 40000; ++i) {
    big += "    <DT><A HREF=\"http://www.example.com/" + std::to_string(i) +
           ".html\" ADD_DATE=\"958021451\" LAST_VISIT=\"958021452\" "
           "LAST_MODIFIED=\"958021451\">Page</A>\r\n";
  }
  big += "</DL><p>\r\n";
  const std::string input = dir_.Write("big.htm", big);
  const std::string target = dir_.Write("favorites.htm", "the old favorites");
  const std::vector<std::string> arguments = {"--new-window", "-o", target, input};

  ASSERT_EQ(RunProgram(dir_, arguments).status, 0);
  const std::string whole_page = WithoutTimestamp(ReadBytes(target));
  const std::vector<std::string> names = Names(dir_.path());

  int interrupted_while_saving = 0;
  for (int round = 0; round < 8; ++round) {
    SCOPED_TRACE(round);
    const int sig = round % 2 == 0 ? SIGTERM : SIGINT;
    dir_.Write("favorites.htm", "the old favorites");
    pid_t pid = Start(dir_, arguments, "");
    // The first rounds strike at moments from the start; the others once the temporary file
    // is there, a little later each time.
    bool saving = false;
    if (round < 4) {
      std::this_thread::sleep_for(std::chrono::milliseconds(30 * round));
    } else {
      for (int wait = 0; wait < 20000 && !saving; ++wait) {
        saving = Names(dir_.path()).size() > names.size();
        if (!saving) std::this_thread::sleep_for(std::chrono::microseconds(200));
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(2 * (round - 4)));
    }
    kill(pid, sig);
    int status = 0;
    waitpid(pid, &status, 0);
    const std::string now = ReadBytes(target);
    if (WIFSIGNALED(status)) {
      EXPECT_EQ(WTERMSIG(status), sig);
      if (saving && now == "the old favorites") ++interrupted_while_saving;
    } else {
      EXPECT_EQ(WEXITSTATUS(status), 0);
    }
    EXPECT_TRUE(now == "the old favorites" || WithoutTimestamp(now) == whole_page)
        << now.size() << " bytes";
    EXPECT_EQ(Names(dir_.path()), names);
  }
  // Most strikes after the temporary file appeared land inside the save.
  EXPECT_GT(interrupted_while_saving, 0);
}

}  // namespace

}  // namespace slimmk
