// The terminal program on browsers' own bookmark stores, told by their content whatever their
// name: the page it saves, and what it says of a store it cannot read.
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "testing/fixtures.h"
#include "testing/program_run-posix.h"
#include "testing/temp_dir.h"

namespace slimmk {

namespace {

// LC_ALL outranks the other locale variables, so the language of messages and root names depends
// on the test and not on the machine it runs on.
ProgramRunResult RunSlimmk(const std::vector<std::string>& arguments,
                           const char* locale = "C.UTF-8", const std::string& input = {}) {
  ProgramRunOptions options;
  // Empty input counts as none: the program then meets the end of its input at once and cannot
  // wait for an answer.
  if (input.empty()) options.stdin_path = "/dev/null";
  options.input = input;
  options.environment = {{"LC_ALL", locale}};
  return RunTerminalProgram(arguments, options);
}

// A `Bookmarks` file as Chrome writes it, its keys in alphabetical order.
const char kChromium[] = R"({
   "checksum": "5f1e",
   "roots": {
      "bookmark_bar": {
         "children": [ {
            "date_added": "13300000000000000",
            "guid": "9b6c",
            "id": "5",
            "name": "News & <Weather>",
            "type": "url",
            "url": "https://example.com/?a=1&b=2"
         }, {
            "children": [ {
               "id": "7",
               "name": "\u65e5\u672c",
               "type": "url",
               "url": "https://example.jp/"
            } ],
            "id": "6",
            "name": "Folder",
            "type": "folder"
         } ],
         "id": "1",
         "name": "Bookmarks bar",
         "type": "folder"
      },
      "other": { "children": [  ], "id": "2", "name": "Other bookmarks", "type": "folder" },
      "synced": { "children": [  ], "id": "3", "name": "Mobile bookmarks", "type": "folder" }
   },
   "sync_metadata": "CiQ=",
   "version": 1
}
)";

const char kChromiumPage[] =
    "<!-- Reduced by Slimmark v@VERSION@ -->\r\n"
    "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=UTF-8\">\r\n"
    "<TITLE>Favorites</TITLE>\r\n"
    "<H1>Favorites</H1>\r\n"
    "<UL><p>\r\n"
    "    <LI><H3>Bookmarks bar</H3>\r\n"
    "    <UL><p>\r\n"
    "        <LI><A HREF=\"https://example.com/?a=1&amp;b=2\">News &amp; &lt;Weather&gt;</A>\r\n"
    "        <LI><H3>Folder</H3>\r\n"
    "        <UL><p>\r\n"
    "            <LI><A HREF=\"https://example.jp/\">\xE6\x97\xA5\xE6\x9C\xAC</A>\r\n"
    "        </UL><p>\r\n"
    "    </UL><p>\r\n"
    "</UL><p>\r\n";

// Holds a link and a separator in the menu, one link among the unfiled, and a "tags" tree that
// must leave no trace on the page.
const char kFirefoxBackup[] =
    R"({"guid":"root________","title":"","index":0,"id":1,"typeCode":2,)"
    R"("type":"text/x-moz-place-container","root":"placesRoot","children":[)"
    R"({"guid":"menu________","title":"menu","index":0,"typeCode":2,"root":"bookmarksMenuFolder",)"
    R"("children":[{"guid":"aaaaaaaaaaaa","title":"Mozilla","typeCode":1,)"
    R"("type":"text/x-moz-place","uri":"https://www.mozilla.org/"},)"
    R"({"guid":"bbbbbbbbbbbb","typeCode":3,"type":"text/x-moz-place-separator"}]},)"
    R"({"guid":"tags________","title":"tags","typeCode":2,"root":"tagsFolder","children":[)"
    R"({"guid":"cccccccccccc","title":"tag","typeCode":2,"children":[{"typeCode":1,"uri":"x"}]}]},)"
    R"({"guid":"unfiled_____","title":"unfiled","typeCode":2,"root":"unfiledBookmarksFolder",)"
    R"("children":[{"guid":"dddddddddddd","title":"Other","typeCode":1,"uri":"https://o/"}]}]})";

// The page's lines from its title up to the footer, whatever the credit lines say.
std::string Body(const std::string& page) {
  const std::size_t from = page.find("<TITLE>");
  // Nested lists close with the same text, so the search runs from the end to find the outermost
  // one.
  const std::size_t to = page.rfind("</UL><p>\r\n");
  // A page without these marks comes back whole, so that the failed comparison shows all of it.
  if (from == std::string::npos || to == std::string::npos) return page;
  // 10 is the length of "</UL><p>\r\n": 5 for the closing tag, 3 for <p> and 2 for the line end,
  // so the closing line is kept.
  return page.substr(from, to + 10 - from);
}

TEST(BrowserStoreProgram, ConvertsChromiumsBookmarksFile) {
  TempDir dir;
  const std::string store = dir.Write("Bookmarks", kChromium);
  const std::string out = dir.File("page.htm");
  const ProgramRunResult run = RunSlimmk({"--same-window", "-o", out, store});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string expected = kChromiumPage;
  EXPECT_EQ(Body(ReadBytes(out)), Body(expected));
  // Looks through the whole page, including the parts that Body() drops.
  EXPECT_EQ(ReadBytes(out).find("Other bookmarks"), std::string::npos);
}

TEST(BrowserStoreProgram, ReadsAStoreOnStandardInput) {
  TempDir dir;
  const std::string out = dir.File("page.htm");
  // "-" gives the program no file name, so the store can be recognised by its content alone.
  const ProgramRunResult run = RunSlimmk({"--same-window", "-o", out, "-"}, "C.UTF-8", kChromium);
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(Body(ReadBytes(out)), Body(kChromiumPage));
}

TEST(BrowserStoreProgram, NamesFirefoxsRootsInTheUsersLanguage) {
  TempDir dir;
  const std::string store = dir.Write("bookmarks-2026-12-16.json", kFirefoxBackup);
  const std::string out = dir.File("page.htm");
  // With --new-window each link carries a TARGET. The expected text also has the separator as <HR>
  // and the two roots under translated names instead of the "menu" and "unfiled" stored in the
  // file.
  ProgramRunResult run = RunSlimmk({"--new-window", "-o", out, store}, "ja_JP.UTF-8");
  ASSERT_EQ(run.status, 0) << run.err;
  // お気に入り, ブックマークメニュー, 他のブックマーク
  EXPECT_EQ(Body(ReadBytes(out)),
            "<TITLE>\xE3\x81\x8A\xE6\xB0\x97\xE3\x81\xAB\xE5\x85\xA5\xE3\x82\x8A</TITLE>\r\n"
            "<H1>\xE3\x81\x8A\xE6\xB0\x97\xE3\x81\xAB\xE5\x85\xA5\xE3\x82\x8A</H1>\r\n"
            "<UL><p>\r\n"
            "    <LI><H3>\xE3\x83\x96\xE3\x83\x83\xE3\x82\xAF\xE3\x83\x9E\xE3\x83\xBC\xE3\x82\xAF"
            "\xE3\x83\xA1\xE3\x83\x8B\xE3\x83\xA5\xE3\x83\xBC</H3>\r\n"
            "    <UL><p>\r\n"
            "        <LI><A HREF=\"https://www.mozilla.org/\" TARGET=\"Slimmk\">Mozilla</A>\r\n"
            "        <HR>\r\n"
            "    </UL><p>\r\n"
            "    <LI><H3>\xE4\xBB\x96\xE3\x81\xAE\xE3\x83\x96\xE3\x83\x83\xE3\x82\xAF\xE3\x83\x9E"
            "\xE3\x83\xBC\xE3\x82\xAF</H3>\r\n"
            "    <UL><p>\r\n"
            "        <LI><A HREF=\"https://o/\" TARGET=\"Slimmk\">Other</A>\r\n"
            "    </UL><p>\r\n"
            "</UL><p>\r\n");
}

// Edge's `Bookmarks` as Edge writes it on Windows (CR LF, its own keys and names): the page
// expected of it, which the Windows program must make too (its Japanese, as the tests' Wine
// speaks). Answered No, the same page without a target.
TEST(BrowserStoreProgram, EdgesSampleGivesItsExpectedPage) {
  TempDir dir;
  const std::string store = std::string(SLIMMK_SOURCE_DIR) + "/samples/stores/edge/Bookmarks";
  const std::string expected =
      ReadBytes(std::string(SLIMMK_SOURCE_DIR) + "/testing/data/stores/edge.new-window.htm");
  const std::string out = dir.File("page.htm");
  ProgramRunResult run = RunSlimmk({"--new-window", "-o", out, store}, "ja_JP.UTF-8");
  ASSERT_EQ(run.status, 0) << run.err;
  // Compares the page from its first byte, credit lines included, so only the timestamp has to be
  // masked.
  EXPECT_EQ(MaskTimestamp(ReadBytes(out)), expected);
  // Saves over the first page, which -o allows without a question. One expected file serves both
  // runs, with its targets removed for this one.
  run = RunSlimmk({"--same-window", "-o", out, store}, "ja_JP.UTF-8");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(MaskTimestamp(ReadBytes(out)), WithoutTargets(expected));
}

TEST(BrowserStoreProgram, AStoreThatCannotBeReadIsToldAndNothingIsSaved) {
  TempDir dir;
  // Half of this text stops in the middle of the JSON, which makes the "cut short" case.
  const std::string chromium = kChromium;
  // The text in told need only be the start of the reason: the Japanese case gives just its first
  // five characters, 15 bytes of UTF-8.
  struct Case {
    const char* name;
    std::string bytes;
    const char* locale;
    std::string told;
  } cases[] = {
      {"cut short", chromium.substr(0, chromium.size() / 2), "C.UTF-8",
       "the bookmark file ends before its last entry"},
      {"no roots", R"({"roots":1})", "C.UTF-8",
       "not a browser's bookmark file of a shape this program knows"},
      {"in Japanese", R"({"roots":{"other":{"children":[{"name":12}]}}})", "ja_JP.UTF-8",
       "\xE3\x83\x96\xE3\x83\xA9\xE3\x82\xA6\xE3\x82\xB6\xE3\x81\xAE"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string store = dir.Write("Bookmarks", c.bytes);
    const std::string out = dir.File("page.htm");
    const ProgramRunResult run = RunSlimmk({"--same-window", "-o", out, store}, c.locale);
    // Not the 4 that a file which is no export gets: these are taken for stores by their content
    // and then fail to be read.
    EXPECT_EQ(run.status, 1);
    // Searched for and not compared whole, because told may stop before the message does. The
    // store's path must stand directly before it.
    EXPECT_NE(run.err.find("slimmk: " + store + ": " + c.told), std::string::npos) << run.err;
    // No case saves a page, so a file found here cannot be left over from an earlier round.
    EXPECT_FALSE(std::filesystem::exists(out));
  }
}

}  // namespace

}  // namespace slimmk

namespace slimmk {

namespace {

// HOME points into the test's own directory, so --from looks for stores there and never in the
// profile of whoever runs the tests.
ProgramRunResult RunFrom(const std::vector<std::string>& arguments, const std::string& home) {
  ProgramRunOptions options;
  options.stdin_path = "/dev/null";
  options.environment = {{"LC_ALL", "C.UTF-8"}, {"HOME", home}};
  return RunTerminalProgram(arguments, options);
}

TEST(BrowserStoreProgram, FromReadsTheStoreOfTheBrowsersDefaultProfile) {
  TempDir home;
  std::filesystem::create_directories(home.path() / ".config/microsoft-edge/Default");
  home.Write(".config/microsoft-edge/Default/Bookmarks", kChromium);
  const std::string out = home.File("page.htm");
  // No FILE is given: --from alone has to find the store under HOME.
  ProgramRunResult run = RunFrom({"--from=edge", "--same-window", "-o", out}, home.path().string());
  ASSERT_EQ(run.status, 0) << run.err;
  // The store itself says "Bookmarks bar", so this heading can only come from reading it as
  // Edge's.
  EXPECT_NE(ReadBytes(out).find("<LI><H3>Favorites bar</H3>"), std::string::npos);

  // Chrome's names for the same file read as Chrome's.
  std::filesystem::create_directories(home.path() / ".config/google-chrome/Default");
  // The same bytes as in the Edge profile. HOME now holds both stores, so the different heading
  // below depends on --from alone.
  home.Write(".config/google-chrome/Default/Bookmarks", kChromium);
  run = RunFrom({"--from=chrome", "--same-window", "-o", out}, home.path().string());
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(ReadBytes(out).find("<LI><H3>Bookmarks bar</H3>"), std::string::npos);
}

TEST(BrowserStoreProgram, FromToldInOneLineWhereNothingIsFound) {
  TempDir home;
  const std::string out = home.File("page.htm");
  // The profile's name takes the place of "Default" in the path, as the expected message shows
  // with ".config/vivaldi/Work/Bookmarks".
  ProgramRunResult run = RunFrom({"--from=vivaldi", "--profile=Work", "--same-window", "-o", out},
                                 home.path().string());
  EXPECT_EQ(run.status, 3);
  // Position 0 means that nothing is printed before the message. The comma after the first path
  // shows that more than one place is named, and the others are left unchecked.
  EXPECT_EQ(run.err.find("slimmk: no bookmarks of vivaldi found; looked for " +
                         home.File(".config/vivaldi/Work/Bookmarks") + ", "),
            0u)
      << run.err;
  // However many places are listed, they share a single line.
  EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1);
  EXPECT_FALSE(std::filesystem::exists(out));

  // Three mistakes of usage: an unknown browser, --from together with a FILE, and --profile
  // without --from. HOME holds no store, so a search would have ended with 3 as above; the 2 shows
  // that the arguments are judged first.
  run = RunFrom({"--from=netscape", "-o", out}, home.path().string());
  EXPECT_EQ(run.status, 2);
  run = RunFrom({"--from=edge", "-o", out, "Bookmarks"}, home.path().string());
  EXPECT_EQ(run.status, 2);
  run = RunFrom({"--profile=Work", "-o", out, "Bookmarks"}, home.path().string());
  EXPECT_EQ(run.status, 2);
}

}  // namespace

}  // namespace slimmk
