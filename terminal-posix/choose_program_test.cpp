// The terminal program choosing what a page holds: the folders it lists, one folder, folders
// left out, duplicates left out, several exports in one page, and what it says of a folder
// that is not there.
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "testing/program_run-posix.h"
#include "testing/temp_dir.h"

namespace slimmk {

namespace {

// ニュース, 日本 in Shift-JIS, UTF-8 and EUC-JP.
const char kNewsSjis[] = "\x83j\x83\x85\x81[\x83X";
const char kNewsUtf8[] = "\xE3\x83\x8B\xE3\x83\xA5\xE3\x83\xBC\xE3\x82\xB9";
const char kNewsEucJp[] = "\xA5\xCB\xA5\xE5\xA1\xBC\xA5\xB9";

const char kHead[] =
    "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; "
    "charset=UTF-8\">\n<TITLE>Bookmarks</TITLE>\n<H1>Bookmarks</H1>\n";

// Chrome's layout: a bar with a folder in it, other bookmarks beside it.
const std::string kChrome = std::string(kHead) +
                            "<DL><p>\n"
                            "    <DT><H3 PERSONAL_TOOLBAR_FOLDER=\"true\">Bookmarks bar</H3>\n"
                            "    <DL><p>\n"
                            "        <DT><A HREF=\"https://example.com/\">Example</A>\n"
                            "        <DT><H3>News/Daily</H3>\n"
                            "        <DL><p>\n"
                            "            <DT><A HREF=\"https://news.example/\">News</A>\n"
                            "            <DT><A HREF=\"https://news.example/b\">B</A>\n"
                            "        </DL><p>\n"
                            "    </DL><p>\n"
                            "    <DT><H3>Other</H3>\n"
                            "    <DL><p>\n"
                            "        <DT><A HREF=\"HTTPS://Example.com:443\">Again</A>\n"
                            "    </DL><p>\n"
                            "</DL><p>\n";

// The same bar in another export, in Shift-JIS, with a folder of Japanese name.
const std::string kSjis =
    std::string(
        "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n<META HTTP-EQUIV=\"Content-Type\" "
        "CONTENT=\"text/html; charset=Shift_JIS\">\n<DL><p>\n"
        "<DT><H3>Bookmarks bar</H3>\n<DL><p>\n<DT><H3>") +
    kNewsSjis +
    "</H3>\n<DL><p>\n<DT><A HREF=\"https://example.com/\">\x93\xFA\x96\x7B</A>\n"
    "<DT><A HREF=\"https://jp.example/\">jp</A>\n</DL><p>\n</DL><p>\n</DL><p>\n";

class ChooseProgram : public testing::Test {
 protected:
  std::string Page(const std::string& path) {
    return std::filesystem::exists(path) ? ReadBytes(path) : std::string("(none)");
  }
  TempDir dir_;
  const std::string chrome_ = dir_.Write("chrome.html", kChrome);
  const std::string sjis_ = dir_.Write("sjis.htm", kSjis);
  const std::string page_ = dir_.File("page.htm");
};

TEST_F(ChooseProgram, ListsTheFoldersAsFolderTakesThemWithTheirLinks) {
  const ProgramRunResult run = RunInLocale({"--list-folders", chrome_});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out,
            "Bookmarks bar\t3\n"
            "  Bookmarks bar/News\\/Daily\t2\n"
            "Other\t1\n");
  EXPECT_EQ(run.err, "");
}

// Names are compared as text: a Shift-JIS export's folder is found by its name typed in the
// terminal's charset, and listed in it.
TEST_F(ChooseProgram, FolderNamesAreTextInTheTerminalsCharset) {
  const struct {
    const char* locale;
    const char* news;
  } terminals[] = {{"C.UTF-8", kNewsUtf8}, {"ja_JP.UTF-8", kNewsUtf8}, {"ja_JP.eucJP", kNewsEucJp}};
  for (const auto& t : terminals) {
    SCOPED_TRACE(t.locale);
    const ProgramRunResult list = RunInLocale({"--list-folders", sjis_}, t.locale);
    EXPECT_EQ(list.status, 0) << list.err;
    EXPECT_EQ(list.out, std::string("Bookmarks bar\t2\n  Bookmarks bar/") + t.news + "\t2\n");
    std::filesystem::remove(page_);
    const ProgramRunResult run = RunInLocale(
        {std::string("--folder=Bookmarks bar/") + t.news, "--same-window", "-o", page_, sjis_},
        t.locale);
    EXPECT_EQ(run.status, 0) << run.err;
    const std::string page = Page(page_);
    // The page keeps the export's encoding and is titled by the folder's name.
    EXPECT_NE(page.find(std::string("<TITLE>") + kNewsSjis + "</TITLE>"), std::string::npos)
        << page;
    EXPECT_NE(page.find("https://jp.example/"), std::string::npos);
  }
}

TEST_F(ChooseProgram, OneFolderExcludedFoldersAndSeveralFolders) {
  const struct {
    std::vector<std::string> options;
    std::vector<std::string> present, absent;
  } cases[] = {
      {{"--folder=Bookmarks bar/News\\/Daily"},
       {"<TITLE>News/Daily</TITLE>", "https://news.example/b"},
       {"https://example.com/", "Other"}},
      {{"--exclude=Bookmarks bar/News\\/Daily"},
       {"https://example.com/", "Other"},
       {"news.example"}},
      {{"--folder=Other", "--folder=Bookmarks bar/News\\/Daily"},
       {"<LI><H3>Other</H3>", "<LI><H3>News/Daily</H3>"},
       {"Bookmarks bar", "https://example.com/\""}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.options.front());
    std::vector<std::string> arguments = c.options;
    arguments.insert(arguments.end(), {"--same-window", "-o", page_, chrome_});
    const ProgramRunResult run = RunInLocale(arguments);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    const std::string page = Page(page_);
    for (const std::string& text : c.present) EXPECT_NE(page.find(text), std::string::npos) << text;
    for (const std::string& text : c.absent) EXPECT_EQ(page.find(text), std::string::npos) << text;
  }
  // --title still wins over the folder's name.
  const ProgramRunResult titled =
      RunInLocale({"--folder=Other", "--title=Mine", "--same-window", "-o", page_, chrome_});
  EXPECT_EQ(titled.status, 0) << titled.err;
  EXPECT_NE(Page(page_).find("<TITLE>Mine</TITLE>"), std::string::npos);
}

TEST_F(ChooseProgram, AFolderThatIsNotThereIsToldWithTheTopLevelAndNothingIsSaved) {
  for (const char* option : {"--folder=Bookmarks bar/Nowhere", "--exclude=Nowhere"}) {
    SCOPED_TRACE(option);
    const ProgramRunResult run = RunInLocale({option, "--same-window", "-o", page_, chrome_});
    EXPECT_EQ(run.status, 6);
    const std::string path = std::string(option).substr(std::string(option).find('=') + 1);
    EXPECT_EQ(run.err, "slimmk: no folder '" + path +
                           "'; the top-level folders are 'Bookmarks bar', 'Other'\n");
    EXPECT_FALSE(std::filesystem::exists(page_));
  }
  // Asked on the terminal too, the mistake is told before any question.
  const ProgramRunResult asked = RunInLocale({"--folder=Nowhere", chrome_});
  EXPECT_EQ(asked.status, 6);
  EXPECT_EQ(asked.err.find("[Question]"), std::string::npos) << asked.err;
  EXPECT_NE(asked.err.find("There is no folder 'Nowhere'"), std::string::npos) << asked.err;
}

// Two machines' bars become one; an address that came before, however it is spelt, is left out.
TEST_F(ChooseProgram, NoDuplicatesJoinsExportsAndSaysWhatItLeftOut) {
  const ProgramRunResult run =
      RunInLocale({"--no-duplicates", "--new-window", "-o", "-", chrome_, sjis_});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "slimmk: duplicate links left out: 2, folders joined: 1\n");
  const std::string& page = run.out;
  // Exports of two encodings: a UTF-8 page.
  EXPECT_NE(page.find("charset=UTF-8"), std::string::npos);
  EXPECT_NE(page.find(kNewsUtf8), std::string::npos);
  EXPECT_EQ(page.find("Bookmarks bar"), page.rfind("Bookmarks bar"));
  EXPECT_EQ(page.find("example.com"), page.rfind("example.com"));
  EXPECT_NE(page.find("https://jp.example/"), std::string::npos);
  // Other held only a duplicate: the folder left empty goes too.
  EXPECT_EQ(page.find("<H3>Other</H3>"), std::string::npos);
}

TEST_F(ChooseProgram, SeveralExportsFollowEachOtherOnOnePage) {
  const ProgramRunResult run = RunInLocale({"--same-window", "-o", page_, sjis_, sjis_});
  EXPECT_EQ(run.status, 0) << run.err;
  const std::string page = Page(page_);
  // One encoding: the page keeps it; the entries come twice, once from each.
  EXPECT_NE(page.find("charset=Shift_JIS"), std::string::npos);
  EXPECT_NE(page.find("https://jp.example/"), page.rfind("https://jp.example/"));
  // A FILE that is no export ends the run, naming it.
  const std::string notes = dir_.Write("notes.txt", "notes\n");
  std::filesystem::remove(page_);
  const ProgramRunResult rejected = RunInLocale({"--same-window", "-o", page_, chrome_, notes});
  EXPECT_EQ(rejected.status, 4);
  EXPECT_EQ(rejected.err, "slimmk: " + notes + ": not an exported favorites file\n");
  EXPECT_FALSE(std::filesystem::exists(page_));
}

}  // namespace

}  // namespace slimmk
