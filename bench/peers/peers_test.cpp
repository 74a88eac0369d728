// The script peers that bench/run times the program against must do the program's work: their
// pages are compared with the program's own, byte for byte but for the moment in the footer, on
// made-up exports of both layouts the benchmark uses.
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "bench/export_generator.h"
#include "testing/fixtures.h"
#include "testing/program_run-posix.h"
#include "testing/temp_dir.h"

namespace slimmk {

namespace {

const std::string kPeers = std::string(SLIMMK_SOURCE_DIR) + "/bench/peers/";
// The peers name the home page of a default build, as a user's script would.
const std::string kDefaultHomePage = "https://slimmark.example.org/";

struct PeerCase {
  const char* name;
  GeneratedLayout layout;
  const char* command;  // a shell command taking the export as $1
  bool new_window;
};

const PeerCase kCases[] = {
    {"PerlIe5", GeneratedLayout::kIe5, "perl \"$P/reduce.pl\" \"$1\"", true},
    {"PerlIe5SameWindow", GeneratedLayout::kIe5, "perl \"$P/reduce.pl\" --same-window \"$1\"",
     false},
    {"PerlChrome", GeneratedLayout::kChrome, "perl \"$P/reduce.pl\" \"$1\"", true},
    {"SedIe5", GeneratedLayout::kIe5, "sed -f \"$P/reduce.sed\" \"$1\"", true},
    {"SedChrome", GeneratedLayout::kChrome, "sed -f \"$P/reduce.sed\" \"$1\"", true},
};

class PeerTest : public testing::TestWithParam<PeerCase> {};

TEST_P(PeerTest, GivesTheProgramsPageOnAGeneratedExport) {
  const PeerCase& peer = GetParam();
  TempDir dir;
  // Folders, links, both kinds of titles and, in Chrome's layout, ICON data on every other link.
  const std::string input = dir.Write("export.htm", GenerateExport(7, 3000, peer.layout));
  const std::string program_page = dir.File("program.htm");
  // The peers know the classic rules only; an export in Chrome's layout is held to those too.
  ProgramRunOptions options;
  options.stdin_path = "/dev/null";
  options.environment = {{"LC_ALL", "C"}};
  const ProgramRunResult run = RunTerminalProgram(
      {"--classic", peer.new_window ? "--new-window" : "--same-window", "-o", program_page, input},
      options);
  ASSERT_EQ(run.status, 0) << run.err;

  const std::string peer_page = dir.File("peer.htm");
  const std::string shell = "P='" + kPeers + "'; LC_ALL=C; export LC_ALL; set -- '" + input +
                            "'; " + peer.command + " > '" + peer_page + "'";
  ASSERT_EQ(std::system(shell.c_str()), 0) << shell;

  std::string expected = ReadBytes(peer_page);
  const std::string home_page = SLIMMK_HOME_PAGE_URL;
  for (std::size_t at = 0; (at = expected.find(kDefaultHomePage, at)) != std::string::npos;
       at += home_page.size()) {
    expected.replace(at, kDefaultHomePage.size(), home_page);
  }
  const std::string page = MaskTimestamp(ReadBytes(program_page));
  ASSERT_NE(page.find(kMaskedTimestamp), std::string::npos);
  expected = MaskTimestamp(expected);
  std::size_t differs = 0;
  while (differs < page.size() && differs < expected.size() && page[differs] == expected[differs]) {
    ++differs;
  }
  EXPECT_TRUE(expected == page) << "the pages differ from byte " << differs << ": "
                                << page.substr(differs - std::min<std::size_t>(differs, 40), 80);
}

INSTANTIATE_TEST_SUITE_P(Peers, PeerTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<PeerCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace

}  // namespace slimmk
