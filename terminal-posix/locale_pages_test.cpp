// The terminal program under several locales, among them single-byte ones whose letters and
// lowering reach past ASCII (Turkish's dotted and dotless i, Latin-1's accented letters) and
// Japanese ones in EUC-JP and UTF-8: every sample and fuzzing seed gives the same page in each.
// The locale may change only the footer's time stamp (its separators) and the title of a page
// of another layout than the classic one; the title is given here and the stamp masked.
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "testing/program_run-posix.h"
#include "testing/temp_dir.h"

namespace slimmk {

namespace {

// Made by tools/install-deps.
const char* const kLocales[] = {
    "C", "C.UTF-8", "tr_TR.ISO-8859-9", "de_DE.ISO-8859-1", "ja_JP.EUC-JP", "ja_JP.UTF-8"};

std::vector<std::string> Inputs() {
  std::vector<std::string> inputs;
  for (const char* folder : {"/samples", "/fuzz/corpus"}) {
    for (const auto& entry :
         std::filesystem::recursive_directory_iterator(std::string(SLIMMK_SOURCE_DIR) + folder)) {
      if (entry.is_regular_file()) inputs.push_back(entry.path().string());
    }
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

TEST(LocalePages, EveryLocaleGivesTheSamePage) {
  const std::vector<std::string> inputs = Inputs();
  ASSERT_GE(inputs.size(), 16u);
  TempDir dir;
  for (const std::string& input : inputs) {
    for (const char* window : {"--new-window", "--same-window"}) {
      std::string first_page;
      int first_status = -1;
      for (const char* locale : kLocales) {
        const std::string out = dir.File("page.htm");
        std::filesystem::remove(out);
        ProgramRunOptions options;
        options.stdin_path = "/dev/null";
        options.environment = {{"LC_ALL", locale}};
        const ProgramRunResult run =
            RunTerminalProgram({window, "--title=Bookmarks", "-o", out, input}, options);
        const std::string page =
            std::filesystem::exists(out) ? MaskedStamp(ReadBytes(out)) : std::string();
        if (locale == kLocales[0]) {
          first_page = page;
          first_status = run.status;
          continue;
        }
        EXPECT_EQ(run.status, first_status) << input << " " << window << " in " << locale;
        EXPECT_EQ(page, first_page) << input << " " << window << " in " << locale;
      }
    }
  }
}

}  // namespace

}  // namespace slimmk
