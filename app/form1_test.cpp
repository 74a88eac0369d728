#include "app/form1.h"

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "classlib/exceptions.h"
#include "rewrite/line_list.h"
#include "testing/fixtures.h"
#include "testing/full_disk.h"
#include "testing/temp_dir.h"

namespace slimmk {

namespace {

// The program's own texts, as the user sees them (Shift-JIS bytes).
const std::string kRejectText =
    "\x97L\x8C\xF8\x82\xC8\x83G\x83N\x83X\x83|\x81[\x83g\x82\xB3\x82\xEA\x82\xBD\x82\xA8\x8B\x43"
    "\x82\xC9\x93\xFC\x82\xE8\x83t\x83@\x83\x43\x83\x8B\x82\xC5\x82\xCD\x82\xA0\x82\xE8\x82\xDC"
    "\x82\xB9\x82\xF1\x81\x42";
const std::string kNewWindowText =
    "\x83\x41\x83h\x83\x8C\x83X\x82\xF0\x83N\x83\x8A\x83\x62\x83N\x82\xB5\x82\xBD\x82\xC6\x82\xAB"
    "\x82\xC9\x90V\x82\xB5\x82\xA2\x83\x45\x83\x42\x83\x93\x83h\x83\x45\x82\xC5\x8AJ\x82\xAD\x82"
    "\xE6\x82\xA4\x82\xC9\x82\xB5\x82\xDC\x82\xB7\x82\xA9\x81H";
const std::string kSaveText =
    "\x8F\x88\x97\x9D\x82\xAA\x8A\xAE\x97\xB9\x82\xB5\x82\xDC\x82\xB5\x82\xBD\x81\x42\r\n\r\n"
    "\x95\xDB\x91\xB6\x82\xB5\x82\xDC\x82\xB7\x82\xA9\x81H";
const std::string kQuestion = "\x8E\xBF\x96\xE2";
const std::string kOpenTitle =
    "\x82\xA8\x8B\x43\x82\xC9\x93\xFC\x82\xE8\x83t\x83@\x83\x43\x83\x8B\x82\xF0\x8AJ\x82\xAD";
const std::string kSaveTitle =
    "\x82\xA8\x8B\x43\x82\xC9\x93\xFC\x82\xE8\x83t\x83@\x83\x43\x83\x8B\x82\xCC\x95\xDB\x91\xB6";
const std::string kFilter =
    "HTML File (*.htm;*.html)|*.htm;*.html|\x91S\x82\xC4\x82\xCC\x83t\x83@\x83\x43\x83\x8B "
    "(*.*)|*.*";

// Plays the user: answers each dialog and box from a script and records what it was shown.
class ScriptedUser : public UserInterface {
 public:
  std::optional<std::string> open_choice;  // nullopt cancels the open dialog
  BoxResult new_window_answer = BoxResult::kNo;
  BoxResult save_answer = BoxResult::kNo;
  std::optional<std::string> save_choice;  // nullopt cancels; "" accepts the proposal

  std::vector<std::string> events;
  std::vector<MessageBoxRequest> boxes;
  std::optional<TOpenDialog> open_seen;
  std::optional<TSaveDialog> save_seen;

  bool Execute(TOpenDialog& dialog) override {
    events.push_back("open");
    open_seen = dialog;
    if (!open_choice) return false;
    dialog.FileName = *open_choice;
    return true;
  }
  bool Execute(TSaveDialog& dialog) override {
    events.push_back("save");
    save_seen = dialog;
    if (!save_choice) return false;
    if (!save_choice->empty()) dialog.FileName = *save_choice;
    return true;
  }
  void ShowErrorBox(const Exception& error) override {
    events.push_back("error: " + error.Message());
  }
  BoxResult ShowMessageBox(const MessageBoxRequest& request) override {
    boxes.push_back(request);
    if (request.text == kRejectText) {
      events.push_back("reject");
      return BoxResult::kOk;
    }
    if (request.text == kNewWindowText) {
      events.push_back("new-window?");
      return new_window_answer;
    }
    if (request.text == kSaveText) {
      events.push_back("save?");
      return save_answer;
    }
    events.push_back("unknown box");
    return BoxResult::kClosed;
  }
};

const std::string& kExport = SmallExport();

std::string ExpectedPage(bool new_window) {
  return SmallExportPage(new_window, "Last Modified: 2000/01/02 03:04:05");
}

class ReduceFileTest : public testing::Test {
 protected:
  const TimestampSource timestamp_ = FixedTimestamp();
  TempDir dir_;
  ScriptedUser user_;
  TForm1 form_{user_, timestamp_};
};

TEST_F(ReduceFileTest, SavedOverTheInputAfterBothYes) {
  std::string input = dir_.Write("favorites.htm", kExport);
  user_.new_window_answer = BoxResult::kYes;
  user_.save_answer = BoxResult::kYes;
  user_.save_choice = "";  // accepts the proposal: the input itself
  EXPECT_EQ(form_.ReduceFile(input).outcome, ReduceOutcome::kSaved);

  EXPECT_EQ(user_.events, (std::vector<std::string>{"new-window?", "save?", "save"}));
  EXPECT_EQ(ReadBytes(input), ExpectedPage(true));
  ASSERT_TRUE(user_.save_seen);
  EXPECT_EQ(user_.save_seen->FileName, input);
  EXPECT_EQ(user_.save_seen->InitialDir, dir_.path().string());
  EXPECT_EQ(user_.save_seen->Title, kSaveTitle);
  EXPECT_EQ(user_.save_seen->Filter, kFilter);
  EXPECT_EQ(user_.save_seen->DefaultExt, "htm");
  EXPECT_EQ(user_.save_seen->Options, unsigned{ofOverwritePrompt | ofHideReadOnly});
  EXPECT_EQ(user_.save_seen->FilterIndex, 1);
}

TEST_F(ReduceFileTest, QuestionsHaveTheirOwnersCaptionsAndButtons) {
  std::string input = dir_.Write("favorites.htm", kExport);
  user_.save_answer = BoxResult::kNo;
  form_.ReduceFile(input);
  ASSERT_EQ(user_.boxes.size(), 2u);
  const MessageBoxRequest& new_window = user_.boxes[0];
  EXPECT_EQ(new_window.owner, BoxOwner::kMainWindow);
  EXPECT_EQ(new_window.caption, kQuestion);
  EXPECT_EQ(new_window.icon, BoxIcon::kQuestion);
  EXPECT_EQ(new_window.buttons, BoxButtons::kYesNo);
  const MessageBoxRequest& save = user_.boxes[1];
  EXPECT_EQ(save.owner, BoxOwner::kApplication);
  EXPECT_EQ(save.caption, kQuestion);
  EXPECT_EQ(save.icon, BoxIcon::kQuestion);
  EXPECT_EQ(save.buttons, BoxButtons::kYesNo);
}

TEST_F(ReduceFileTest, NoToNewWindowStillAsksToSave) {
  std::string input = dir_.Write("favorites.htm", kExport);
  std::string output = dir_.File("page.htm");
  user_.new_window_answer = BoxResult::kNo;
  user_.save_answer = BoxResult::kYes;
  user_.save_choice = output;
  form_.ReduceFile(input);
  EXPECT_EQ(user_.events, (std::vector<std::string>{"new-window?", "save?", "save"}));
  EXPECT_EQ(ReadBytes(output), ExpectedPage(false));
  EXPECT_EQ(ReadBytes(input), kExport);
}

TEST_F(ReduceFileTest, ClosedQuestionCountsAsNo) {
  std::string input = dir_.Write("favorites.htm", kExport);
  std::string output = dir_.File("page.htm");
  user_.new_window_answer = BoxResult::kClosed;
  user_.save_answer = BoxResult::kYes;
  user_.save_choice = output;
  form_.ReduceFile(input);
  EXPECT_EQ(ReadBytes(output), ExpectedPage(false));
}

// The planned ways out: each ends the conversion quietly and writes nothing.
TEST_F(ReduceFileTest, NothingWrittenWithoutConsent) {
  struct Case {
    const char* name;
    BoxResult save_answer;
    std::optional<std::string> save_choice;
    std::vector<std::string> events;
    ReduceOutcome outcome;
  } cases[] = {
      {"no to save", BoxResult::kNo, "", {"new-window?", "save?"}, ReduceOutcome::kSaveDeclined},
      {"save question closed",
       BoxResult::kClosed,
       "",
       {"new-window?", "save?"},
       ReduceOutcome::kSaveDeclined},
      {"save dialog cancelled",
       BoxResult::kYes,
       std::nullopt,
       {"new-window?", "save?", "save"},
       ReduceOutcome::kSaveCancelled},
  };
  for (const Case& c : cases) {
    std::string input = dir_.Write("favorites.htm", kExport);
    ScriptedUser user;
    user.save_answer = c.save_answer;
    user.save_choice = c.save_choice;
    TForm1 form(user, timestamp_);
    EXPECT_EQ(form.ReduceFile(input).outcome, c.outcome) << c.name;
    EXPECT_EQ(user.events, c.events) << c.name;
    EXPECT_EQ(ReadBytes(input), kExport) << c.name;
  }
}

TEST_F(ReduceFileTest, OpenDialogWhenNoPathIsGiven) {
  std::string input = dir_.Write("favorites.htm", kExport);
  user_.open_choice = input;
  user_.save_answer = BoxResult::kYes;
  user_.save_choice = "";
  form_.ReduceFile("");
  EXPECT_EQ(user_.events, (std::vector<std::string>{"open", "new-window?", "save?", "save"}));
  ASSERT_TRUE(user_.open_seen);
  EXPECT_EQ(user_.open_seen->Title, kOpenTitle);
  EXPECT_EQ(user_.open_seen->Filter, kFilter);
  EXPECT_EQ(user_.open_seen->DefaultExt, "htm");
  EXPECT_EQ(user_.open_seen->Options, unsigned{ofHideReadOnly | ofEnableSizing});
  EXPECT_EQ(user_.open_seen->FilterIndex, 1);
  EXPECT_EQ(user_.open_seen->InitialDir, "");
  EXPECT_EQ(user_.save_seen->FileName, input);
  EXPECT_EQ(ReadBytes(input), ExpectedPage(false));
}

TEST_F(ReduceFileTest, QuietEndsBeforeLoading) {
  dir_.Write("favorites.htm", kExport);
  std::filesystem::create_directory(dir_.path() / "folder.htm");
  struct Case {
    const char* name;
    std::string path;
    std::optional<std::string> open_choice;
    std::vector<std::string> events;
    ReduceOutcome outcome;
  } cases[] = {
      {"open dialog cancelled", "", std::nullopt, {"open"}, ReduceOutcome::kOpenCancelled},
      {"no such file", dir_.File("missing.htm"), std::nullopt, {}, ReduceOutcome::kNoSuchFile},
      {"typed name of a missing file",
       "",
       dir_.File("missing.htm"),
       {"open"},
       ReduceOutcome::kNoSuchFile},
      {"a directory", dir_.File("folder.htm"), std::nullopt, {}, ReduceOutcome::kNoSuchFile},
      {"a pattern whose first match is a directory",
       dir_.File("fold*"),
       std::nullopt,
       {},
       ReduceOutcome::kNoSuchFile},
      {"a pattern without match",
       dir_.File("zz*.htm"),
       std::nullopt,
       {},
       ReduceOutcome::kNoSuchFile},
  };
  for (const Case& c : cases) {
    ScriptedUser user;
    user.open_choice = c.open_choice;
    TForm1 form(user, timestamp_);
    EXPECT_EQ(form.ReduceFile(c.path).outcome, c.outcome) << c.name;
    EXPECT_EQ(user.events, c.events) << c.name;
  }
  EXPECT_EQ(ReadBytes(dir_.File("favorites.htm")), kExport);
}

TEST_F(ReduceFileTest, PatternWhoseFirstMatchIsAFileIsAnOpenError) {
  dir_.Write("favorites.htm", kExport);
  std::string pattern = dir_.File("fav*.htm");
  try {
    form_.ReduceFile(pattern);
    FAIL() << "no error";
  } catch (const EFOpenError& e) {
    EXPECT_EQ(e.Argument(), pattern);
  }
  EXPECT_TRUE(user_.events.empty());
}

TEST_F(ReduceFileTest, MarkerCheckLooksAtLineZeroOnly) {
  struct Case {
    const char* name;
    std::string first_lines;
    bool accepted;
  } cases[] = {
      {"lower case", "<!doctype netscape-bookmark-file-1>\r\n", true},
      {"text before", "junk <!DOCTYPE NETSCAPE-Bookmark-file-1> junk\r\n", true},
      {"marker on line 1", "\r\n<!DOCTYPE NETSCAPE-Bookmark-file-1>\r\n", false},
      {"other html", "<HTML>\r\n", false},
      {"broken marker", "<!DOCTYPE NETSCAPE-Bookmark-file-2>\r\n", false},
  };
  for (const Case& c : cases) {
    std::string input = dir_.Write("in.htm", c.first_lines + Crlf({"a", "b", "c", "d", "e", "f"}));
    ScriptedUser user;
    TForm1 form(user, timestamp_);
    EXPECT_EQ(form.ReduceFile(input).outcome,
              c.accepted ? ReduceOutcome::kSaveDeclined : ReduceOutcome::kRejected)
        << c.name;
    if (c.accepted) {
      EXPECT_EQ(user.events, (std::vector<std::string>{"new-window?", "save?"})) << c.name;
    } else {
      EXPECT_EQ(user.events, (std::vector<std::string>{"reject"})) << c.name;
      ASSERT_EQ(user.boxes.size(), 1u);
      EXPECT_EQ(user.boxes[0].owner, BoxOwner::kMainWindow);
      EXPECT_EQ(user.boxes[0].caption, std::nullopt);
      EXPECT_EQ(user.boxes[0].icon, BoxIcon::kError);
      EXPECT_EQ(user.boxes[0].buttons, BoxButtons::kOk);
    }
  }
}

// An export of another layout takes the same steps, questions and save; only the page differs.
// A marked file too short for the classic head is such an export, and no error.
TEST_F(ReduceFileTest, OtherLayoutsGoTheSameWayToTheirOwnPage) {
  struct Case {
    const char* name;
    std::string content;
    std::string list;
  } cases[] = {
      {"Chrome's head",
       "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n<META HTTP-EQUIV=\"Content-Type\" "
       "CONTENT=\"text/html; charset=UTF-8\">\n<TITLE>Bookmarks</TITLE>\n<H1>Bookmarks</H1>\n"
       "<DL><p>\n<DT><A HREF=\"u\" ADD_DATE=\"1\">t</A>\n</DL><p>\n",
       "<UL><p>\r\n    <LI><A HREF=\"u\" TARGET=\"Slimmk\">t</A>\r\n</UL><p>\r\n"},
      {"marker and four lines", "<!DOCTYPE NETSCAPE-Bookmark-file-1>\r\na\r\nb\r\nc\r\nd\r\n",
       "<UL><p>\r\n</UL><p>\r\n"},
  };
  for (const Case& c : cases) {
    std::string input = dir_.Write("favorites.htm", c.content);
    std::string output = dir_.File("page.htm");
    ScriptedUser user;
    user.new_window_answer = BoxResult::kYes;
    user.save_answer = BoxResult::kYes;
    user.save_choice = output;
    TForm1 form(user, timestamp_);
    EXPECT_EQ(form.ReduceFile(input).outcome, ReduceOutcome::kSaved) << c.name;
    EXPECT_EQ(user.events, (std::vector<std::string>{"new-window?", "save?", "save"})) << c.name;
    const std::string page = ReadBytes(output);
    EXPECT_NE(page.find("charset=UTF-8\">\r\n<META HTTP-EQUIV=\"Content-Security-Policy\" "
                        "CONTENT=\"default-src 'none'; base-uri 'none'; form-action 'none'\">\r\n"
                        "<TITLE>\xE3\x81\x8A\xE6\xB0\x97\xE3\x81\xAB"
                        "\xE5\x85\xA5\xE3\x82\x8A</TITLE>\r\n<H1>\xE3\x81\x8A\xE6\xB0\x97\xE3"
                        "\x81\xAB\xE5\x85\xA5\xE3\x82\x8A</H1>\r\n" +
                        c.list + "\r\n<HR>\r\n"),
              std::string::npos)
        << c.name << ": " << page;
  }
}

// Index errors stop the conversion before any question is asked. The classic rules assume the
// export's head; other layouts go to the tolerant reader, which needs none. (A file that a NUL
// ends before its first line is read on past it, as an export of another layout.)
TEST_F(ReduceFileTest, ShortDocumentsRaiseTheIndexErrorUnderTheClassicRules) {
  using namespace std::string_literals;
  const std::string marker = "<!DOCTYPE NETSCAPE-Bookmark-file-1>\r\n";
  struct Case {
    const char* name;
    std::string content;
    std::ptrdiff_t index;
  } cases[] = {
      {"empty file", "", 0},
      {"marker only", marker, 0},
      {"four lines", marker + Crlf({"a", "b", "c"}), 0},
      {"five lines", marker + Crlf({"a", "b", "c", "d"}), 1},
  };
  for (const Case& c : cases) {
    std::string input = dir_.Write("in.htm", c.content);
    ScriptedUser user;
    TForm1 form(user, timestamp_);
    form.ForceClassic = true;
    try {
      form.ReduceFile(input);
      ADD_FAILURE() << c.name << ": no error";
    } catch (const EStringListError& e) {
      EXPECT_EQ(e.Index(), c.index) << c.name;
    }
    EXPECT_TRUE(user.events.empty()) << c.name;
    EXPECT_EQ(ReadBytes(input), c.content) << c.name;
  }
}

TEST_F(ReduceFileTest, SaveErrorsPassThrough) {
  std::string input = dir_.Write("favorites.htm", kExport);
  user_.save_answer = BoxResult::kYes;

  user_.save_choice = dir_.File("no-such-folder/page.htm");
  EXPECT_THROW(form_.ReduceFile(input), EFCreateError);

  if (const char* full = FullDiskPath()) {
    user_.save_choice = full;
    EXPECT_THROW(form_.ReduceFile(input), EWriteError);
    EXPECT_EQ(ReadBytes(input), kExport);
  }
}

// What the conversion hands back: which rules made the page, the encodings and what the page
// holds, counted as it is written, for the samples of each layout.
TEST_F(ReduceFileTest, ResultTellsWhatTheConversionDid) {
  const std::string samples = SLIMMK_SOURCE_DIR "/samples/";
  struct Case {
    std::string file;
    bool classic;
    const char* export_charset;
    const char* page_charset;
    std::size_t folders, links;
  } cases[] = {
      {"favorites.htm", true, "Shift_JIS", "Shift_JIS", 2, 6},
      {"exports/bookmark-service.htm", false, "UTF-8", "UTF-8", 0, 4},
      {"exports/chrome.htm", false, "UTF-8", "UTF-8", 2, 3},
      {"exports/firefox.htm", false, "UTF-8", "UTF-8", 2, 3},
      {"exports/ie8-utf8-bom.htm", false, "UTF-8", "UTF-8", 1, 3},
      {"exports/netscape4-sjis.htm", false, "Shift_JIS", "Shift_JIS", 1, 2},
      {"exports/safari.htm", false, "UTF-8", "UTF-8", 2, 3},
      // Decoded as it is loaded, and never classic: the IE5 layout in ISO-2022-JP.
      {SLIMMK_SOURCE_DIR "/testing/data/ie5-iso-2022-jp.htm", false, "ISO-2022-JP", "EUC-JP", 2, 6},
  };
  for (const Case& c : cases) {
    const std::string source = c.file[0] == '/' ? c.file : samples + c.file;
    const std::string input = dir_.Write("export.htm", ReadBytes(source));
    ScriptedUser user;
    user.save_answer = BoxResult::kYes;
    user.save_choice = dir_.File("page.htm");
    TForm1 form(user, timestamp_);
    const ConversionResult result = form.ReduceFile(input);
    SCOPED_TRACE(c.file);
    EXPECT_EQ(result.outcome, ReduceOutcome::kSaved);
    EXPECT_EQ(result.path, input);
    EXPECT_EQ(result.classic, c.classic);
    EXPECT_EQ(result.export_charset, c.export_charset);
    EXPECT_EQ(result.page_charset, c.page_charset);
    EXPECT_EQ(result.folders, c.folders);
    EXPECT_EQ(result.links, c.links);
    EXPECT_EQ(result.nul_bytes_left_out, 0u);
    EXPECT_GT(result.lines_loaded, 6);
  }
}

// Entries that show nothing make nothing on the page, and the result says how many there were.
TEST_F(ReduceFileTest, ResultCountsEntriesThatMakeNothing) {
  const std::string input = dir_.Write(
      "chrome.htm",
      "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n<META HTTP-EQUIV=\"Content-Type\" "
      "CONTENT=\"text/html; charset=UTF-8\">\n<TITLE>Bookmarks</TITLE>\n<H1>Bookmarks</H1>\n"
      "<DL><p>\n<DT><A></A>\n<DD>\n<DT><H3>f</H3>\n<DL><p>\n<DT><A HREF=\"u\">t</A>\n"
      "<DD>  \n<DT><A ADD_DATE=\"1\"> </A>\n</DL><p>\n</DL><p>\n");
  const ConversionResult result = form_.ReduceFile(input);
  EXPECT_FALSE(result.classic);
  EXPECT_EQ(result.folders, 1u);
  EXPECT_EQ(result.links, 1u);
  EXPECT_EQ(result.entries_left_out, 4u);
}

// An export in ISO-2022-JP is decoded into EUC-JP as it is loaded. Its page is in EUC-JP
// throughout, even where the export has the classic layout and the classic rules are asked for:
// their Shift-JIS title would make a page in two encodings.
TEST_F(ReduceFileTest, DecodedExportIsNeverClassic) {
  const std::string euc_favorites = "\xA4\xAA\xB5\xA4\xA4\xCB\xC6\xFE\xA4\xEA";  // お気に入り
  const std::string sjis_favorites = "\x82\xA8\x8B\x43\x82\xC9\x93\xFC\x82\xE8";
  const std::string euc_link = "\xCE\xE3\xA4\xCE\xA5\xDA\xA1\xBC\xA5\xB8";  // 例のページ
  for (const bool force_classic : {false, true}) {
    const std::string input =
        dir_.Write("jis.htm", ReadBytes(SLIMMK_SOURCE_DIR "/testing/data/ie5-iso-2022-jp.htm"));
    const std::string output = dir_.File("page.htm");
    ScriptedUser user;
    user.save_answer = BoxResult::kYes;
    user.save_choice = output;
    TForm1 form(user, timestamp_);
    form.ForceClassic = force_classic;
    EXPECT_FALSE(form.ReduceFile(input).classic) << force_classic;
    const std::string page = ReadBytes(output);
    EXPECT_NE(page.find("charset=EUC-JP"), std::string::npos) << force_classic;
    EXPECT_NE(page.find("<TITLE>" + euc_favorites + "</TITLE>"), std::string::npos) << page;
    EXPECT_NE(page.find(">" + euc_link + "</A>"), std::string::npos) << page;
    EXPECT_EQ(page.find(sjis_favorites), std::string::npos) << force_classic;
  }
}

// The result is there after an error too, and the front ends are told how the export was read
// before the first question.
TEST_F(ReduceFileTest, ResultSoFarOutlivesAnErrorAndIsToldBeforeTheQuestions) {
  const std::string marker = "<!DOCTYPE NETSCAPE-Bookmark-file-1>\r\n";
  form_.ForceClassic = true;
  EXPECT_THROW(form_.ReduceFile(dir_.Write("short.htm", marker + "a\r\nb\r\n")), EStringListError);
  EXPECT_EQ(form_.Result().lines_loaded, 3);
  EXPECT_EQ(form_.Result().path, dir_.File("short.htm"));

  // NUL bytes before the first line: read on past them, and told with how many they were.
  form_.ForceClassic = false;
  std::vector<std::string> told;
  form_.OnExportRead = [&](const ConversionResult& result) {
    told.push_back(std::to_string(result.nul_bytes_left_out) + " NULs, " +
                   std::to_string(result.lines_loaded) + " lines, " +
                   (result.classic ? "classic" : "tidy") + ", asked " +
                   std::to_string(user_.events.size()));
  };
  const std::string nuls = std::string(3, '\0') + SmallExport();
  const ConversionResult result = form_.ReduceFile(dir_.Write("zeros first.htm", nuls));
  EXPECT_EQ(told, std::vector<std::string>{"3 NULs, 12 lines, tidy, asked 0"});
  EXPECT_EQ(result.nul_bytes_left_out, 3u);
  EXPECT_EQ(result.outcome, ReduceOutcome::kSaveDeclined);
  EXPECT_EQ(result.folders, 1u);
  EXPECT_EQ(result.links, 1u);

  // A rejected file is not told as read.
  told.clear();
  EXPECT_EQ(form_.ReduceFile(dir_.Write("notes.htm", "notes\r\n")).outcome,
            ReduceOutcome::kRejected);
  EXPECT_TRUE(told.empty());
  EXPECT_EQ(form_.Result().lines_loaded, 1);
}

// Choosing and joining: every export is read as a tree and the chosen part is written as the
// page of other layouts, several exports in turn.
class ChosenPageTest : public ReduceFileTest {
 protected:
  // Converts `inputs` (written under their names) with `choice`; the page, or "" unsaved.
  std::string Convert(const std::vector<std::pair<std::string, std::string>>& inputs,
                      const std::optional<ChoiceOptions>& choice) {
    std::vector<std::string> paths;
    for (const auto& [name, bytes] : inputs) paths.push_back(dir_.Write(name, bytes));
    const std::string output = dir_.File("page.htm");
    std::filesystem::remove(output);
    user_ = ScriptedUser();
    user_.save_answer = BoxResult::kYes;
    user_.save_choice = output;
    form_.Choice = choice;
    result_ = form_.ReduceFiles(paths);
    return std::filesystem::exists(output) ? ReadBytes(output) : "";
  }
  // The lines between the heading and the footer's rule.
  static std::string Lists(const std::string& page) {
    const std::size_t begin = page.find("</H1>\r\n") + 7;
    return page.substr(begin, page.find("\r\n\r\n<HR>") - begin);
  }
  ConversionResult result_;
};

const char kUtf8Head[] =
    "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n<META HTTP-EQUIV=\"Content-Type\" "
    "CONTENT=\"text/html; charset=UTF-8\">\n<TITLE>Bookmarks</TITLE>\n<H1>Bookmarks</H1>\n";

TEST_F(ChosenPageTest, SeveralExportsOfOneEncodingMakeOnePageInIt) {
  const std::string a = std::string(kUtf8Head) +
                        "<DL><p>\n<DT><H3>Bar</H3>\n<DL><p>\n<DT><A HREF=\"http://a/\">A</A>\n"
                        "</DL><p>\n</DL><p>\n";
  const std::string b = std::string(kUtf8Head) +
                        "<DL><p>\n<DT><H3>Bar</H3>\n<DL><p>\n<DT><A HREF=\"http://b/\">B</A>\n"
                        "</DL><p>\n</DL><p>\n";
  const std::string page = Convert({{"a.html", a}, {"b.html", b}}, std::nullopt);
  EXPECT_EQ(result_.outcome, ReduceOutcome::kSaved);
  EXPECT_EQ(result_.page_charset, "UTF-8");
  EXPECT_EQ(result_.links, 2u);
  EXPECT_EQ(result_.folders, 2u);
  // Without --no-duplicates the two folders of one name stay two.
  EXPECT_EQ(Lists(page),
            "<UL><p>\r\n    <LI><H3>Bar</H3>\r\n    <UL><p>\r\n        <LI><A "
            "HREF=\"http://a/\">A</A>\r\n    </UL><p>\r\n    <LI><H3>Bar</H3>\r\n    "
            "<UL><p>\r\n        <LI><A HREF=\"http://b/\">B</A>\r\n    </UL><p>\r\n</UL><p>");
  EXPECT_EQ(user_.events, (std::vector<std::string>{"new-window?", "save?", "save"}));
}

TEST_F(ChosenPageTest, ExportsOfDifferentEncodingsMakeAUtf8Page) {
  // ニュース in Shift-JIS, under a declared Shift_JIS; the same word in UTF-8 beside it.
  const std::string sjis =
      "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n<META HTTP-EQUIV=\"Content-Type\" "
      "CONTENT=\"text/html; charset=Shift_JIS\">\n<DL><p>\n<DT><H3>\x83j\x83\x85\x81[\x83X</H3>\n"
      "<DL><p>\n<DT><A HREF=\"http://s/\">\x83j</A>\n</DL><p>\n</DL><p>\n";
  const std::string utf8 = std::string(kUtf8Head) +
                           "<DL><p>\n<DT><H3>\xE3\x83\x8B\xE3\x83\xA5\xE3\x83\xBC\xE3\x82\xB9"
                           "</H3>\n<DL><p>\n<DT><A HREF=\"http://u/\">u</A>\n</DL><p>\n</DL><p>\n";
  ChoiceOptions join;
  join.no_duplicates = true;
  const std::string page = Convert({{"s.htm", sjis}, {"u.html", utf8}}, join);
  EXPECT_EQ(result_.page_charset, "UTF-8");
  EXPECT_EQ(result_.export_charset, "Shift_JIS");
  EXPECT_EQ(result_.folders_joined, 1u);
  EXPECT_NE(page.find("charset=UTF-8"), std::string::npos);
  EXPECT_EQ(Lists(page),
            "<UL><p>\r\n    <LI><H3>\xE3\x83\x8B\xE3\x83\xA5\xE3\x83\xBC\xE3\x82\xB9</H3>\r\n"
            "    <UL><p>\r\n        <LI><A HREF=\"http://s/\">\xE3\x83\x8B</A>\r\n"
            "        <LI><A HREF=\"http://u/\">u</A>\r\n    </UL><p>\r\n</UL><p>");
}

// Every encoding the reader knows is decoded by the one decoder of the core when an export of it
// shares a page with a UTF-8 one: the folder's name comes out the same UTF-8.
TEST_F(ChosenPageTest, EveryEncodingTheReaderKnowsJoinsAUtf8Page) {
  const auto export_of = [](const std::string& charset, const std::string& name) {
    return "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n<META HTTP-EQUIV=\"Content-Type\" "
           "CONTENT=\"text/html; charset=" +
           charset + "\">\n<DL><p>\n<DT><H3>" + name +
           "</H3>\n<DL><p>\n<DT><A HREF=\"http://x/\">x</A>\n</DL><p>\n</DL><p>\n";
  };
  // Each byte of an ASCII text followed by a NUL, and UTF-16's byte order mark first.
  const auto utf16le = [](const std::string& ascii_before, const std::string& units,
                          const std::string& ascii_after) {
    std::string out = "\xFF\xFE";
    for (char c : ascii_before) out += std::string{c, '\0'};
    out += units;
    for (char c : ascii_after) out += std::string{c, '\0'};
    return out;
  };
  const std::string news_utf8 = "\xE3\x83\x8B\xE3\x83\xA5\xE3\x83\xBC\xE3\x82\xB9";
  const std::string html_head = "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n<DL><p>\n<DT><H3>";
  const std::string html_tail =
      "</H3>\n<DL><p>\n<DT><A HREF=\"http://x/\">x</A>\n</DL><p>\n"
      "</DL><p>\n";
  const struct {
    const char* name;
    std::string bytes;
    std::string utf8_name;
  } cases[] = {
      {"Shift_JIS", export_of("Shift_JIS", "\x83j\x83\x85\x81[\x83X"), news_utf8},
      // Code page 932's own characters: a circled one and the NEC row.
      {"Shift_JIS as 932", export_of("Shift_JIS", "\x87\x40\xED\x40"), "\xE2\x91\xA0\xE7\xBA\x8A"},
      {"EUC-JP", export_of("EUC-JP", "\xA5\xCB\xA5\xE5\xA1\xBC\xA5\xB9"), news_utf8},
      {"windows-1252", export_of("windows-1252", "Caf\xE9 \x80"), "Caf\xC3\xA9 \xE2\x82\xAC"},
      {"UTF-16LE", utf16le(html_head, "\xCB\x30\xE5\x30\xFC\x30\xB9\x30", html_tail), news_utf8},
      {"ISO-2022-JP", html_head + "\x1B$B%K%e!<%9\x1B(B" + html_tail, news_utf8},
  };
  const std::string utf8 = std::string(kUtf8Head) +
                           "<DL><p>\n<DT><A HREF=\"http://u/\">u</A>\n"
                           "</DL><p>\n";
  for (const auto& c : cases) {
    const std::string page = Convert({{"other.htm", c.bytes}, {"u.html", utf8}}, std::nullopt);
    EXPECT_EQ(result_.page_charset, "UTF-8") << c.name;
    EXPECT_NE(page.find("<LI><H3>" + c.utf8_name + "</H3>"), std::string::npos)
        << c.name << ": " << page;
  }
}

TEST_F(ChosenPageTest, AnIe5ExportChosenFromIsReadAsATreeInItsEncoding) {
  ChoiceOptions only;
  only.folders = {"Links"};
  const std::string ie5 =
      Crlf({"<!DOCTYPE NETSCAPE-Bookmark-file-1>", "<!-- This is an automatically generated file.",
            "It will be read and overwritten.", "Do Not Edit! -->", "<TITLE>Bookmarks</TITLE>",
            "<H1>Bookmarks</H1>", "<DL><p>", "    <DT><H3 FOLDED ADD_DATE=\"1\">Links</H3>",
            "    <DL><p>", "        <DT><A HREF=\"http://l/\" ADD_DATE=\"1\">\x83\x8A</A>",
            "    </DL><p>", "    <DT><A HREF=\"http://x/\">x</A>", "</DL><p>"});
  const std::string page = Convert({{"favorites.htm", ie5}}, only);
  EXPECT_FALSE(result_.classic);
  EXPECT_EQ(result_.page_charset, "Shift_JIS");
  // One folder names the page, and its entries are the page's top level.
  EXPECT_NE(page.find("<TITLE>Links</TITLE>\r\n<H1>Links</H1>"), std::string::npos) << page;
  EXPECT_EQ(Lists(page), "<UL><p>\r\n    <LI><A HREF=\"http://l/\">\x83\x8A</A>\r\n</UL><p>");
}

TEST_F(ChosenPageTest, AFolderThatIsNotThereIsToldBeforeAnyQuestion) {
  ChoiceOptions missing;
  missing.excludes = {"Nowhere"};
  const std::string a = std::string(kUtf8Head) +
                        "<DL><p>\n<DT><H3>Bar</H3>\n<DL><p>\n<DT><A HREF=\"http://a/\">A</A>\n"
                        "</DL><p>\n</DL><p>\n";
  std::vector<std::string> paths{dir_.Write("a.html", a)};
  form_.Choice = missing;
  try {
    form_.ReduceFiles(paths);
    FAIL() << "no error";
  } catch (const ENoSuchFolder& error) {
    EXPECT_EQ(error.Argument(), "Nowhere");
    EXPECT_EQ(error.TopLevelFolders(), (std::vector<std::string>{"Bar"}));
  }
  EXPECT_TRUE(user_.events.empty());
  EXPECT_EQ(ReadBytes(paths[0]), a);
}

TEST_F(ChosenPageTest, AFileThatIsNoExportEndsTheConversionNamingIt) {
  const std::string a = std::string(kUtf8Head) + "<DL><p>\n</DL><p>\n";
  const std::string page = Convert({{"a.html", a}, {"notes.txt", "just notes\n"}}, std::nullopt);
  EXPECT_EQ(page, "");
  EXPECT_EQ(result_.outcome, ReduceOutcome::kRejected);
  EXPECT_EQ(result_.path, dir_.File("notes.txt"));
  EXPECT_EQ(user_.events, (std::vector<std::string>{"reject"}));
}

TEST_F(ChosenPageTest, TheFoldersAreListedWithoutAQuestion) {
  const std::string a = std::string(kUtf8Head) +
                        "<DL><p>\n<DT><H3>Bar</H3>\n<DL><p>\n<DT><H3>A/B</H3>\n<DL><p>\n"
                        "<DT><A HREF=\"http://a/\">A</A>\n</DL><p>\n<DT><A HREF=\"http://b/\">B"
                        "</A>\n</DL><p>\n</DL><p>\n";
  const std::optional<std::vector<FolderListEntry>> folders =
      form_.ListFolders({dir_.Write("a.html", a)});
  ASSERT_TRUE(folders);
  ASSERT_EQ(folders->size(), 2u);
  EXPECT_EQ((*folders)[0].path, "Bar");
  EXPECT_EQ((*folders)[0].links, 2u);
  EXPECT_EQ((*folders)[1].path, "Bar/A\\/B");
  EXPECT_EQ((*folders)[1].depth, 1u);
  EXPECT_EQ((*folders)[1].links, 1u);
  EXPECT_TRUE(user_.events.empty());
  EXPECT_FALSE(form_.ListFolders({dir_.File("missing.html")}));
  EXPECT_EQ(form_.Result().outcome, ReduceOutcome::kNoSuchFile);
}

TEST(Form1, CreateShrinksAndShowClosesAfterTheConversion) {
  struct : UserInterface {
    bool Execute(TOpenDialog&) override { return false; }
    bool Execute(TSaveDialog&) override { return false; }
    BoxResult ShowMessageBox(const MessageBoxRequest&) override { return BoxResult::kNo; }
    void ShowErrorBox(const Exception&) override {}
  } user;
  const TimestampSource timestamp = FixedTimestamp();
  TForm1 form(user, timestamp);
  EXPECT_EQ(form.Width, 120);
  EXPECT_EQ(form.Height, 45);
  form.FormCreate();
  EXPECT_EQ(form.Width, 0);
  EXPECT_EQ(form.Height, 0);
  int closes = 0;
  form.OnClose = [&] { ++closes; };
  form.FormShow("");
  EXPECT_EQ(closes, 1);

  TempDir dir;
  EXPECT_THROW(form.FormShow(dir.Write("empty.htm", "")), EStringListError);
  EXPECT_EQ(closes, 1) << "an error leaves before the close";
}

TEST(IsExportedFavorites, EmptyDocumentRaises) {
  TStringList document;
  EXPECT_THROW(IsExportedFavorites(document), EStringListError);
}

}  // namespace

}  // namespace slimmk
