// Test support: the terminal program run for real in a child process, its standard streams on
// files, with the environment and the current folder a test gives it.
#ifndef SLIMMK_TESTING_PROGRAM_RUN_POSIX_H_
#define SLIMMK_TESTING_PROGRAM_RUN_POSIX_H_

#include <string>
#include <utility>
#include <vector>

namespace slimmk {

struct ProgramRunOptions {
  // The file to read as standard input, e.g. "/dev/null"; empty: `input` is used instead.
  std::string stdin_path;
  // What the program reads on its standard input when no stdin_path is given; the input ends
  // after the last byte.
  std::string input;
  // Variables set in the child, after LC_ALL=ja_JP.UTF-8, which every run gets.
  std::vector<std::pair<std::string, std::string>> environment;
  // The current folder of the child; empty: the test's own.
  std::string folder;
};

struct ProgramRunResult {
  int status = -1;  // the exit status; -1 when the program did not exit normally
  std::string out, err;
};

// Runs the terminal program with `arguments`. The streams go through files in a folder of
// their own, so the program's folders hold only what the program wrote. A file-size limit
// ends a program that runs away asking the same question again and again.
ProgramRunResult RunTerminalProgram(const std::vector<std::string>& arguments,
                                    const ProgramRunOptions& options = {});

// The same with nothing on standard input, in `locale` (LC_ALL): a UTF-8 one that speaks
// English unless another is named.
ProgramRunResult RunInLocale(const std::vector<std::string>& arguments,
                             const char* locale = "C.UTF-8");

}  // namespace slimmk

#endif  // SLIMMK_TESTING_PROGRAM_RUN_POSIX_H_
