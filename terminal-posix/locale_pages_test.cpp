// The terminal program under several locales, among them single-byte ones whose letters and
// lowering reach past ASCII (Turkish's dotted and dotless i, Latin-1's accented letters) and
// Japanese ones in EUC-JP and UTF-8: every sample and fuzzing seed gives the same page in each.
// Exports made for the cases a locale used to change go with them. The locale may change only the
// footer's time stamp (its separators), the title of a page of another layout than the classic
// one and the names of a browser store's roots, both in the user's language: the title is given
// here, the stamp masked, and each page compared with the first of its language.
#include <filesystem>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "testing/program_run-posix.h"
#include "testing/temp_dir.h"

namespace slimmk {

namespace {

// Made by tools/install-deps.
const char* const kLocales[] = {
    "C", "C.UTF-8", "tr_TR.ISO-8859-9", "de_DE.ISO-8859-1", "ja_JP.EUC-JP", "ja_JP.UTF-8"};

const std::string kHead =
    "<!DOCTYPE NETSCAPE-Bookmark-file-1>\r\n<!-- This is an automatically generated file.\r\n"
    "It will be read and overwritten.\r\nDo Not Edit! -->\r\n";

// Exports whose pages a locale's letters used to change: a charset name with an "I" (dotless
// under Turkish lowering), a reference of a byte that Latin-1 calls a letter, IE5's layout
// under a declared Shift_JIS, and Western bytes that a sniffer weighs by their letters.
const std::pair<const char*, std::string> kMadeUp[] = {
    {"iso-8859-1.htm",
     kHead + "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=ISO-8859-1\">\r\n"
             "<TITLE>B</TITLE>\r\n<H1>B</H1>\r\n<DL><p>\r\n<DT><A HREF=\"u\">Caf\xE9</A>\r\n"
             "</DL><p>\r\n"},
    {"utf-8-reference.htm",
     "\xEF\xBB\xBF" + kHead +
         "<TITLE>B</TITLE>\r\n<H1>B</H1>\r\n<DL><p>\r\n<DT><A HREF=\"u\">&\xC3;&\xC3\xA9;</A>\r\n"
         "</DL><p>\r\n"},
    {"ie5-shift-jis.htm",
     "<!DOCTYPE NETSCAPE-Bookmark-file-1><META CONTENT=\"text/html; charset=Shift_JIS\">\r\n"
     "<!-- This is an automatically generated file.\r\nIt will be read and overwritten.\r\n"
     "Do Not Edit! -->\r\n<TITLE>B</TITLE>\r\n<H1>B</H1>\r\n<DL><p>\r\n"
     "    <DT><H3 FOLDED ADD_DATE=\"1\">\x83\x8A\x83\x93\x83\x4E</H3>\r\n</DL><p>\r\n"},
    {"western-undeclared.htm",
     kHead + "<TITLE>B</TITLE>\r\n<H1>B</H1>\r\n<DL><p>\r\n<DT><A HREF=\"u\">R\xE9\xE9l "
             "\xC9\xC9t\xE9 \xE0\xE8</A>\r\n</DL><p>\r\n"},
};

// The exports of one group: those made up here, or every file under one of the source's folders.
std::vector<std::string> Inputs(const TempDir& dir, const std::string& group) {
  std::vector<std::string> inputs;
  if (group == "made-up") {
    for (const auto& [name, bytes] : kMadeUp) inputs.push_back(dir.Write(name, bytes));
    return inputs;
  }
  for (const auto& entry : std::filesystem::recursive_directory_iterator(
           std::string(SLIMMK_SOURCE_DIR) + "/" + group)) {
    if (entry.is_regular_file()) inputs.push_back(entry.path().string());
  }
  return inputs;
}

// The time stamp line, whatever its separators.
std::string MaskedStamp(std::string page) {
  const std::string stamp = "Last Modified: ";
  for (std::size_t at = 0; (at = page.find(stamp, at)) != std::string::npos;) {
    at += stamp.size();
    page.erase(at, page.find('\r', at) - at);
  }
  return page;
}

// One test a group of exports and answer, so that each stays short under the sanitizers.
class LocalePages : public testing::TestWithParam<std::tuple<const char*, const char*>> {};

TEST_P(LocalePages, EveryLocaleGivesTheSamePage) {
  const auto& [group, window] = GetParam();
  TempDir dir;
  const std::vector<std::string> inputs = Inputs(dir, group);
  ASSERT_GE(inputs.size(), 4u);
  for (const std::string& input : inputs) {
    std::string first_page[2];
    int first_status[2] = {-1, -1};
    for (const char* locale : kLocales) {
      const int japanese = std::string_view(locale).starts_with("ja_") ? 1 : 0;
      const std::string out = dir.File("page.htm");
      std::filesystem::remove(out);
      ProgramRunOptions options;
      options.stdin_path = "/dev/null";
      options.environment = {{"LC_ALL", locale}};
      const ProgramRunResult run =
          RunTerminalProgram({window, "--title=Bookmarks", "-o", out, input}, options);
      const std::string page =
          std::filesystem::exists(out) ? MaskedStamp(ReadBytes(out)) : std::string();
      if (first_status[japanese] == -1) {
        first_page[japanese] = page;
        first_status[japanese] = run.status;
        continue;
      }
      EXPECT_EQ(run.status, first_status[japanese]) << input << " " << window << " in " << locale;
      EXPECT_EQ(page, first_page[japanese]) << input << " " << window << " in " << locale;
    }
    // Only a browser store's pages differ between the languages (Chromium's family names its
    // file `Bookmarks`, without an extension).
    if (!input.ends_with(".json") && !input.ends_with("/Bookmarks")) {
      EXPECT_EQ(first_status[1], first_status[0]) << input << " " << window;
      EXPECT_EQ(first_page[1], first_page[0]) << input << " " << window;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Exports, LocalePages,
                         testing::Combine(testing::Values("made-up", "samples", "fuzz/corpus"),
                                          testing::Values("--new-window", "--same-window")));

}  // namespace

}  // namespace slimmk
