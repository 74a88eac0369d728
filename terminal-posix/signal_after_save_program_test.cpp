// The end of a run whose page is in place: an interrupt that comes after the rename, while the
// program works out its exit status and exits, must not turn a saved page into a failed run.
// The terminal program runs with a library preloaded that sends it a real signal as it exits,
// once it has renamed a file.
#include <signal.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "testing/fixtures.h"
#include "testing/program_run-posix.h"
#include "testing/temp_dir.h"

namespace slimmk {

namespace {

// An instrumented program must not refuse a library loaded before its sanitizer runtime.
std::string AsanOptions() {
  const char* given = std::getenv("ASAN_OPTIONS");
  return std::string(given != nullptr && *given ? std::string(given) + ":" : "") +
         "verify_asan_link_order=0";
}

struct LateSignal {
  const char* name;
  int sig;
  bool output_dir;  // the run saves two files with --output-dir, else one with -o
};

const LateSignal kLateSignals[] = {
    {"Term", SIGTERM, false},
    {"Int", SIGINT, false},
    {"Hup", SIGHUP, false},
    {"TermAfterSeveralFiles", SIGTERM, true},
};

class SignalAfterSaveTest : public testing::TestWithParam<LateSignal> {};

TEST_P(SignalAfterSaveTest, EndsTheRunAsASave) {
  const LateSignal& late = GetParam();
  TempDir dir;
  const std::string input = dir.Write("favorites.htm", SmallExport());
  const std::string trace = dir.File("trace");
  std::vector<std::string> arguments = {"--same-window"};
  std::vector<std::string> pages;
  if (late.output_dir) {
    std::filesystem::create_directory(dir.File("out"));
    const std::string second = dir.Write("second.htm", SmallExport());
    arguments.insert(arguments.end(), {"--output-dir=" + dir.File("out"), input, second});
    pages = {dir.File("out/favorites.htm"), dir.File("out/second.htm")};
  } else {
    const std::string target = dir.Write("page.htm", "the old page");
    arguments.insert(arguments.end(), {"-o", target, input});
    pages = {target};
  }

  ProgramRunOptions options;
  options.stdin_path = "/dev/null";
  options.environment = {{"LD_PRELOAD", SLIMMK_SYSCALL_TRACE_LIBRARY},
                         {"SLIMMK_SYSCALL_TRACE", trace},
                         {"SLIMMK_SIGNAL_AT_EXIT", std::to_string(late.sig)},
                         {"ASAN_OPTIONS", AsanOptions()}};
  const ProgramRunResult run = RunTerminalProgram(arguments, options);

  // The signal was sent, or the run proves nothing.
  ASSERT_NE(ReadBytes(trace).find("signal " + std::to_string(late.sig) + " at exit"),
            std::string::npos)
      << ReadBytes(trace) << run.err;
  EXPECT_EQ(run.status, 0) << "ended by the signal (-1) although the page was saved\n" << run.err;
  EXPECT_EQ(run.err, "");
  for (const std::string& page : pages) {
    EXPECT_EQ(MaskTimestamp(ReadBytes(page)), SmallExportPage(false, kMaskedTimestamp)) << page;
  }
}

INSTANTIATE_TEST_SUITE_P(LateSignals, SignalAfterSaveTest, testing::ValuesIn(kLateSignals),
                         [](const testing::TestParamInfo<LateSignal>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace

}  // namespace slimmk
