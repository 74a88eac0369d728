/*
 * Checks which questions the options answer and which reach the person, what exit status and
 * message each ending gives, and the exact bytes a page is written as. A scripted interface stands
 * behind BatchUi and logs the calls that get through to it, so a question missing from that log
 * was answered by an option. Messages and pages go to files in a temporary directory and are read
 * back for comparison.
 */
#include "terminal-posix/batch_ui.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "classlib/exceptions.h"
#include "rewrite/line_list.h"
#include "testing/temp_dir.h"

namespace slimmk {

namespace {

// Stands where a person sits: records what was asked and gives fixed answers.
class ScriptedUi : public UserInterface {
 public:
  bool Execute(TOpenDialog& dialog) override {
    asked.push_back("open");
    dialog.FileName = "/chosen.htm";
    return true;
  }
  bool Execute(TSaveDialog& dialog) override {
    asked.push_back("save dialog");
    // Differs from the "/proposed.htm" the tests put in beforehand, so the name left in the dialog
    // shows whether this one ran.
    dialog.FileName = "/typed.htm";
    return true;
  }
  BoxResult ShowMessageBox(const MessageBoxRequest& request) override {
    // Questions other than these two are logged as "box", without telling them apart.
    asked.push_back(request.question == BoxQuestion::kNewWindow ? "new window"
                    : request.question == BoxQuestion::kSave    ? "save"
                                                                : "box");
    // A yes/no question always gets No here, so a Yes seen by a test can only have come from an
    // option.
    return request.buttons == BoxButtons::kOk ? BoxResult::kOk : BoxResult::kNo;
  }
  void ShowErrorBox(const Exception&) override { asked.push_back("error box"); }
  std::vector<std::string> asked;
};

MessageBoxRequest Question(BoxQuestion question) {
  return {BoxOwner::kMainWindow, "?", "caption", BoxIcon::kQuestion, BoxButtons::kYesNo, question};
}

// The question is left out and takes the struct's default, which is logged as "box". BatchUi
// therefore passes this request on even when an output is set.
MessageBoxRequest Rejection() {
  return {BoxOwner::kMainWindow, "!", std::nullopt, BoxIcon::kError, BoxButtons::kOk};
}

TEST(BatchUiTest, WithoutOptionsEveryQuestionReachesThePerson) {
  ScriptedUi person;
  CommandOptions options;
  // BatchUi keeps references to both arguments, so they are declared before it and outlive it.
  BatchUi ui(person, options);
  TOpenDialog open;
  TSaveDialog save;
  save.FileName = "/proposed.htm";
  EXPECT_TRUE(ui.Execute(open));
  EXPECT_EQ(ui.ShowMessageBox(Question(BoxQuestion::kNewWindow)), BoxResult::kNo);
  EXPECT_EQ(ui.ShowMessageBox(Question(BoxQuestion::kSave)), BoxResult::kNo);
  EXPECT_TRUE(ui.Execute(save));
  EXPECT_EQ(ui.ShowMessageBox(Rejection()), BoxResult::kOk);
  EXPECT_EQ(save.FileName, "/typed.htm");
  EXPECT_EQ(person.asked,
            (std::vector<std::string>{"open", "new window", "save", "save dialog", "box"}));
}

TEST(BatchUiTest, WindowOptionsAnswerOnlyTheNewWindowQuestion) {
  // False is tried too because it must answer No by itself and not count as unset.
  for (bool new_window : {true, false}) {
    ScriptedUi person;
    CommandOptions options;
    options.open_in_new_window = new_window;
    BatchUi ui(person, options);
    EXPECT_EQ(ui.ShowMessageBox(Question(BoxQuestion::kNewWindow)),
              new_window ? BoxResult::kYes : BoxResult::kNo);
    EXPECT_EQ(ui.ShowMessageBox(Question(BoxQuestion::kSave)), BoxResult::kNo);
    // The No for false proves little, since the person would give it as well. That "new window" is
    // missing from the log shows the option answered.
    EXPECT_EQ(person.asked, std::vector<std::string>{"save"});
  }
}

TEST(BatchUiTest, OutputAgreesToSaveAndNamesTheFileWithoutAsking) {
  ScriptedUi person;
  CommandOptions options;
  options.output = "relative/out.htm";
  BatchUi ui(person, options);
  TSaveDialog save;
  // Asks for an overwrite prompt, which the option must pass over: the log below holds no "save
  // dialog".
  save.Options = ofOverwritePrompt;
  save.FileName = "/proposed.htm";
  EXPECT_EQ(ui.ShowMessageBox(Question(BoxQuestion::kSave)), BoxResult::kYes);
  EXPECT_TRUE(ui.Execute(save));
  // The path is handed on as given, still relative.
  EXPECT_EQ(save.FileName, "relative/out.htm");
  // The new-window question and the rejection box are not the option's business.
  ui.ShowMessageBox(Question(BoxQuestion::kNewWindow));
  ui.ShowMessageBox(Rejection());
  EXPECT_EQ(person.asked, (std::vector<std::string>{"new window", "box"}));
}

// The exit status and the one line on the error stream for each way a conversion can end.
TEST(BatchUiTest, EveryEndWithoutAPageIsAFailureWithOneLine) {
  TempDir dir;
  const std::string file = dir.Write("favorites.htm", "x");
  // A case with an empty message demands that nothing at all is printed. The cancelled dialog has
  // no path, and its message names none.
  const struct {
    ReduceOutcome outcome;
    std::string path;
    int status;
    std::string message;
  } cases[] = {
      {ReduceOutcome::kSaved, file, kExitSuccess, ""},
      {ReduceOutcome::kRejected, file, kExitRejected, ""},  // the box has said it
      {ReduceOutcome::kOpenCancelled, "", kExitNoInput, "slimmk: no file was chosen\n"},
      {ReduceOutcome::kNoSuchFile, dir.File("gone.htm"), kExitNoInput,
       "slimmk: " + dir.File("gone.htm") + ": No such file or directory\n"},
      {ReduceOutcome::kNoSuchFile, dir.path().string(), kExitNoInput,
       "slimmk: " + dir.path().string() + ": Is a directory\n"},
      {ReduceOutcome::kSaveDeclined, file, kExitNotSaved, "slimmk: the page was not saved\n"},
      {ReduceOutcome::kSaveCancelled, file, kExitNotSaved, "slimmk: the page was not saved\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.outcome));
    const std::string messages_path = dir.File("messages");
    // Mode "w" empties the file on each round, so a case sees its own line and none from the case
    // before.
    std::FILE* messages = std::fopen(messages_path.c_str(), "w");
    ASSERT_NE(messages, nullptr);
    EXPECT_EQ(BatchExitStatus(c.outcome, "slimmk", c.path, messages), c.status);
    std::fclose(messages);
    EXPECT_EQ(ReadBytes(messages_path), c.message);
  }
}

TEST(BatchUiTest, WritePageGivesTheSavedBytesOrTheWriteError) {
  TStringList document;
  // One line with text and one empty: each ends in CR LF, so the file holds "<UL>\r\n" and then a
  // bare "\r\n", 8 bytes in all.
  document.Add("<UL>");
  document.Add("");
  TempDir dir;
  const std::string path = dir.File("page");
  std::FILE* out = std::fopen(path.c_str(), "w");
  ASSERT_NE(out, nullptr);
  WritePage(document, out);
  std::fclose(out);
  EXPECT_EQ(ReadBytes(path), "<UL>\r\n\r\n");

  // Writes to this device fail for lack of space. So short a page fits in the stream's buffer, and
  // the failure shows only on a flush, which must therefore happen before WritePage returns.
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  std::FILE* full = std::fopen("/dev/full", "w");
  ASSERT_NE(full, nullptr);
  EXPECT_THROW(WritePage(document, full), EWriteError);
  std::fclose(full);
}

}  // namespace

}  // namespace slimmk
