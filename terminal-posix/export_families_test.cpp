// The terminal program on a sample export of each family of browsers and services: the page
// it saves, byte for byte, against the page expected of it.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "testing/fixtures.h"
#include "testing/program_run-posix.h"
#include "testing/temp_dir.h"

namespace slimmk {

namespace {

const std::string kSamples = std::string(SLIMMK_SOURCE_DIR) + "/samples/exports/";
const std::string kExpected = std::string(SLIMMK_SOURCE_DIR) + "/testing/data/exports/";

const char* const kFamilies[] = {"ie8-utf8-bom", "chrome",         "firefox",
                                 "safari",       "netscape4-sjis", "bookmark-service"};

// Runs the program with nothing on standard input, in a UTF-8 locale that speaks English unless
// another is named.
ProgramRunResult RunSlimmk(const std::vector<std::string>& arguments,
                           const char* locale = "C.UTF-8") {
  ProgramRunOptions options;
  options.stdin_path = "/dev/null";
  options.environment = {{"LC_ALL", locale}};
  return RunTerminalProgram(arguments, options);
}

std::string WithoutTargets(std::string page) {
  const std::string target = " TARGET=\"Slimmk\"";
  for (std::size_t at; (at = page.find(target)) != std::string::npos;)
    page.erase(at, target.size());
  return page;
}

// The expected pages are titled お気に入り, as in a Japanese locale.
TEST(ExportFamilies, EachSampleGivesItsExpectedPage) {
  TempDir dir;
  for (const char* family : kFamilies) {
    const std::string input = kSamples + family + ".htm";
    const std::string expected = ReadBytes(kExpected + family + ".new-window.htm");
    const std::string out = dir.File(std::string(family) + ".htm");

    ProgramRunResult run = RunSlimmk({"--new-window", "-o", out, input}, "ja_JP.UTF-8");
    EXPECT_EQ(run.status, 0) << family << ": " << run.err;
    EXPECT_EQ(MaskTimestamp(ReadBytes(out)), expected) << family;

    // Answered No, the page is the same without a single target attribute.
    run = RunSlimmk({"--same-window", "-o", out, input}, "ja_JP.UTF-8");
    EXPECT_EQ(run.status, 0) << family << ": " << run.err;
    EXPECT_EQ(MaskTimestamp(ReadBytes(out)), WithoutTargets(expected)) << family;
  }
}

TEST(ExportFamilies, TitleIsTakenFromTheTerminalAndWrittenInThePagesEncoding) {
  TempDir dir;
  const std::string out = dir.File("page.htm");
  // 私の栞 typed in a UTF-8 terminal.
  const std::string typed = "--title=\xE7\xA7\x81\xE3\x81\xAE\xE6\xA0\x9E & co";
  struct Case {
    const char* family;
    std::string title;
  } cases[] = {
      {"chrome", "\xE7\xA7\x81\xE3\x81\xAE\xE6\xA0\x9E &amp; co"},
      {"netscape4-sjis", "\x8E\x84\x82\xCC\x9E\x78 &amp; co"},
  };
  for (const Case& c : cases) {
    ProgramRunResult run =
        RunSlimmk({typed, "--same-window", "-o", out, kSamples + c.family + ".htm"});
    EXPECT_EQ(run.status, 0) << run.err;
    const std::string page = ReadBytes(out);
    EXPECT_NE(page.find("\r\n<TITLE>" + c.title + "</TITLE>\r\n<H1>" + c.title + "</H1>\r\n"),
              std::string::npos)
        << c.family;
  }

  // Bytes that are no text in the terminal's character set: refused before anything is read.
  ProgramRunResult run =
      RunSlimmk({"--title=\xFF", "--same-window", "-o", out, kSamples + "chrome.htm"});
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.err.find("title"), std::string::npos);

  run = RunSlimmk({"--title=", "--same-window", "-o", out, kSamples + "chrome.htm"});
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.err.find("the title is empty"), std::string::npos);
}

// The tidy page is titled in the language of the messages: "Favorites" in English, お気に入り in
// Japanese. The classic page keeps its title in every language.
TEST(ExportFamilies, TidyPageIsTitledInTheLanguageOfTheMessages) {
  TempDir dir;
  const std::string out = dir.File("page.htm");
  const std::string japanese = ReadBytes(kExpected + "chrome.new-window.htm");
  std::string english = japanese;
  const std::string favorites = "\xE3\x81\x8A\xE6\xB0\x97\xE3\x81\xAB\xE5\x85\xA5\xE3\x82\x8A";
  for (const char* line : {"<TITLE>%</TITLE>", "<H1>%</H1>"}) {
    std::string from = line, to = line;
    from.replace(from.find('%'), 1, favorites);
    to.replace(to.find('%'), 1, "Favorites");
    ASSERT_NE(english.find(from), std::string::npos);
    english.replace(english.find(from), from.size(), to);
  }
  for (const auto& [locale, expected] :
       {std::pair<const char*, std::string>{"C.UTF-8", english}, {"ja_JP.UTF-8", japanese}}) {
    ProgramRunResult run = RunSlimmk({"--new-window", "-o", out, kSamples + "chrome.htm"}, locale);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(MaskTimestamp(ReadBytes(out)), expected) << locale;
  }
  const std::string classic = std::string(SLIMMK_SOURCE_DIR) + "/samples/favorites.htm";
  ProgramRunResult run = RunSlimmk({"--new-window", "-o", out, classic});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(MaskTimestamp(ReadBytes(out)),
            ReadBytes(std::string(SLIMMK_SOURCE_DIR) + "/testing/data/favorites.new-window.htm"));
}

// A title given with a classic export replaces the fixed one; the rest of the page stays.
TEST(ExportFamilies, TitleOnAClassicExport) {
  TempDir dir;
  const std::string out = dir.File("page.htm");
  const std::string sample = std::string(SLIMMK_SOURCE_DIR) + "/samples/favorites.htm";
  ProgramRunResult run = RunSlimmk({"--title=Links", "--new-window", "-o", out, sample});
  EXPECT_EQ(run.status, 0) << run.err;
  std::string expected =
      ReadBytes(std::string(SLIMMK_SOURCE_DIR) + "/testing/data/favorites.new-window.htm");
  const std::string favorites = "\x82\xA8\x8B\x43\x82\xC9\x93\xFC\x82\xE8";
  for (std::size_t at; (at = expected.find(favorites)) != std::string::npos;) {
    expected.replace(at, favorites.size(), "Links");
  }
  EXPECT_EQ(MaskTimestamp(ReadBytes(out)), expected);
}

// --classic makes a modern export go by the line rules, as it did before there were others:
// the export's META line takes the title's place, its own heading stays.
TEST(ExportFamilies, ClassicOptionAppliesTheLineRulesToAnyLayout) {
  TempDir dir;
  const std::string out = dir.File("page.htm");
  ProgramRunResult run =
      RunSlimmk({"--classic", "--same-window", "-o", out, kSamples + "chrome.htm"});
  EXPECT_EQ(run.status, 0) << run.err;
  const std::string page = ReadBytes(out);
  EXPECT_NE(page.find("<TITLE>\x82\xA8\x8B\x43\x82\xC9\x93\xFC\x82\xE8</TITLE>\r\n"
                      "<H1>\x82\xA8\x8B\x43\x82\xC9\x93\xFC\x82\xE8</H1>\r\n<H1>Bookmarks</H1>"),
            std::string::npos);
  EXPECT_NE(page.find("<LI><A HREF=\"https://example.org/\">Example Org</A>"), std::string::npos);

  // Without it the same export gets the tidy page.
  run = RunSlimmk({"--same-window", "-o", out, kSamples + "chrome.htm"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(ReadBytes(out).find("<H1>Bookmarks</H1>"), std::string::npos);
}

}  // namespace

}  // namespace slimmk
