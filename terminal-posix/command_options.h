// The terminal program's command line: GNU-style options before the path, so that scripts can
// answer the conversion's questions in advance.
#ifndef SLIMMK_TERMINAL_POSIX_COMMAND_OPTIONS_H_
#define SLIMMK_TERMINAL_POSIX_COMMAND_OPTIONS_H_

#include <optional>
#include <string>
#include <vector>

namespace slimmk {

// The program's exit statuses; also listed in the help text.
enum ExitStatus : int {
  kExitSuccess = 0,
  kExitError = 1,     // an error was reported in the error box
  kExitUsage = 2,     // the command line could not be understood
  kExitNoInput = 3,   // batch use: no such file, a directory, or no file chosen
  kExitRejected = 4,  // batch use: not an exported favorites file
  kExitNotSaved = 5,  // batch use: the save question was answered No, or the dialog cancelled
};

// The standard output stand-in for -o.
inline constexpr char kStandardOutputName[] = "-";

struct CommandOptions {
  enum class Action { kConvert, kHelp, kVersion };
  Action action = Action::kConvert;
  std::optional<bool> open_in_new_window;  // --new-window / --same-window
  std::optional<std::string> output;       // -o PATH; kStandardOutputName for standard output
  std::string path;                        // the favorites file; empty: asked for
  bool classic = false;                    // --classic: the classic rules for any layout
  std::optional<std::string> title;        // --title=TEXT, in the terminal's charset

  // Batch use: some answer came from the command line, so the caller is likely a script that
  // must learn from the exit status whether a page was written.
  bool Batch() const { return open_in_new_window.has_value() || output.has_value(); }
};

// Parses the arguments that follow the program name. Options end at the first argument that
// is not one (the path; later arguments are ignored, but an option among them is a mistake) or
// at "--" (after which nothing is an option). On a mistake returns false with a one-line
// explanation in `*error`.
bool ParseCommandOptions(const std::vector<std::string>& arguments, CommandOptions* options,
                         std::string* error);

// The text of --help.
std::string HelpText(const std::string& program_name);

}  // namespace slimmk

#endif  // SLIMMK_TERMINAL_POSIX_COMMAND_OPTIONS_H_
