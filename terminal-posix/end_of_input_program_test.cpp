// The terminal program when its input ends before a question is answered: the end of input is
// never a Yes. Checked on the files and exit statuses alone, the way a script sees them, with
// the program's own texts in Japanese (LC_ALL=ja_JP.UTF-8).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "testing/fixtures.h"
#include "testing/program_run-posix.h"
#include "testing/temp_dir.h"

namespace slimmk {

namespace {

namespace fs = std::filesystem;

// Every name in the folder with its bytes: what "every file as it was" compares.
std::vector<std::pair<std::string, std::string>> Files(const TempDir& dir) {
  std::vector<std::pair<std::string, std::string>> files;
  for (const auto& entry : fs::directory_iterator(dir.path())) {
    files.emplace_back(entry.path().filename(), ReadBytes(entry.path()));
  }
  std::sort(files.begin(), files.end());
  return files;
}

bool HasTarget(const std::string& page) { return page.find("TARGET=") != std::string::npos; }

// The save dialog's title as the terminal shows it: the dialog was opened.
const char kSaveDialogShown[] = "お気に入りファイルの保存";

struct EndOfInputCase {
  const char* name;
  std::vector<std::string> options;  // before the input file
  std::string typed;                 // the answers given before the input ends
  int status;                        // 0 without options; 5 (not saved) in batch use
  bool save_dialog_shown;
};

void PrintTo(const EndOfInputCase& c, std::ostream* os) { *os << c.name; }

class EndOfInputTest : public testing::TestWithParam<EndOfInputCase> {};

// The input file is proposed for saving, so every question stands between the page and the
// user's file; an existing second file stands behind a typed name.
TEST_P(EndOfInputTest, LeavesEveryFileAsItWas) {
  const EndOfInputCase& c = GetParam();
  TempDir dir;
  const std::string input = dir.Write("favorites.htm", SmallExport());
  dir.Write("other.htm", "<P>kept</P>\r\n");
  const auto before = Files(dir);
  std::vector<std::string> arguments = c.options;
  arguments.push_back(input);

  ProgramRunOptions options;
  options.input = c.typed;
  options.folder = dir.path().string();
  ProgramRunResult run = RunTerminalProgram(arguments, options);
  EXPECT_EQ(run.status, c.status) << run.err;
  EXPECT_EQ(Files(dir), before);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err.find(kSaveDialogShown) != std::string::npos, c.save_dialog_shown) << run.err;
}

INSTANTIATE_TEST_SUITE_P(
    Questions, EndOfInputTest,
    testing::Values(EndOfInputCase{"BeforeNewWindow", {}, "", 0, false},
                    EndOfInputCase{"BeforeSave", {}, "y\n", 0, false},
                    EndOfInputCase{"BeforeFileName", {}, "y\ny\n", 0, true},
                    EndOfInputCase{"BeforeOverwriteOfTheInput", {}, "y\ny\n\n", 0, true},
                    EndOfInputCase{"BeforeOverwriteOfATypedName", {}, "n\nyes\nother\n", 0, true},
                    // An unclear answer asks again; the end of input then is still no Yes.
                    EndOfInputCase{"AfterUnclearAnswers", {}, "y\ny\n\nmaybe\n", 0, true},
                    EndOfInputCase{"BatchBeforeSave", {"--new-window"}, "", 5, false},
                    EndOfInputCase{"BatchBeforeFileName", {"--new-window"}, "y\n", 5, true},
                    EndOfInputCase{"BatchBeforeOverwrite", {"--same-window"}, "y\n\n", 5, true}),
    [](const testing::TestParamInfo<EndOfInputCase>& info) { return info.param.name; });

// `-o` answers the save question and the file name, so the new-window question is the only one
// left: with no input at all it must give a page whose links keep their window.
TEST(EndOfInputBatch, NewWindowQuestionGivesAPageWithoutTargets) {
  TempDir dir;
  const std::string input = dir.Write("favorites.htm", SmallExport());
  const std::string page = dir.File("out.htm");
  ProgramRunOptions no_input;
  no_input.stdin_path = "/dev/null";
  ProgramRunResult run = RunTerminalProgram({"-o", page, input}, no_input);
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_FALSE(HasTarget(ReadBytes(page)));
  EXPECT_EQ(MaskTimestamp(ReadBytes(page)), SmallExportPage(false, kMaskedTimestamp));
  EXPECT_EQ(ReadBytes(input), SmallExport());

  // The same to standard output.
  run = RunTerminalProgram({"-o", "-", input}, no_input);
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(MaskTimestamp(run.out), SmallExportPage(false, kMaskedTimestamp));
}

// A Yes given before the input ends still counts: the end only stops later questions.
TEST(EndOfInputBatch, AnswersGivenBeforeTheEndStillCount) {
  TempDir dir;
  const std::string input = dir.Write("favorites.htm", SmallExport());
  const std::string page = dir.File("out.htm");
  ProgramRunOptions yes;
  yes.input = "y\n";
  ProgramRunResult run = RunTerminalProgram({"-o", page, input}, yes);
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(HasTarget(ReadBytes(page)));
}

}  // namespace

}  // namespace slimmk
