// The terminal program's command line: GNU-style options before the files, so that scripts can
// answer the conversion's questions in advance.
#ifndef SLIMMK_TERMINAL_POSIX_COMMAND_OPTIONS_H_
#define SLIMMK_TERMINAL_POSIX_COMMAND_OPTIONS_H_

#include <optional>
#include <string>
#include <vector>

#include "rewrite/bookmark_choice.h"

namespace slimmk {

// The name the program gives itself in its messages, whatever file it was started from.
inline constexpr char kProgramName[] = "slimmk";

// Where the help and the manual page ask for bug reports.
inline constexpr char kBugReportAddress[] = "<slimmark@example.org>";

// The program's exit statuses; also listed in the help text.
enum ExitStatus : int {
  kExitSuccess = 0,
  kExitError = 1,         // an error was reported in the error box
  kExitUsage = 2,         // the command line could not be understood
  kExitNoInput = 3,       // batch use: no such file, a directory, or no file chosen
  kExitRejected = 4,      // batch use: not an exported favorites file
  kExitNotSaved = 5,      // batch use: the save question was answered No, or the dialog cancelled
  kExitNoSuchFolder = 6,  // a --folder or --exclude PATH names no folder of the exports
};

// The standard input and output stand-in, as FILE and as the value of -o.
inline constexpr char kStandardStreamName[] = "-";
inline constexpr char kStandardOutputName[] = "-";

struct CommandOptions {
  enum class Action { kConvert, kListFolders, kHelp, kVersion };
  Action action = Action::kConvert;
  std::optional<bool> open_in_new_window;  // --new-window / --same-window
  std::optional<std::string> output;       // -o PATH; kStandardOutputName for standard output
  std::optional<std::string> output_dir;   // --output-dir=DIR: each FILE saved as DIR/its name
  std::string path;                        // the (first) favorites file; empty: asked for
  std::vector<std::string> paths;          // every FILE given
  bool classic = false;                    // --classic: the classic rules for any layout
  std::optional<std::string> title;        // --title=TEXT, in the terminal's charset
  std::optional<std::string> from;         // --from=BROWSER: its own store instead of FILE
  std::optional<std::string> profile;      // --profile=NAME: the browser's profile
  // --folder=PATH, --exclude=PATH (their PATHs as UTF-8), --no-duplicates.
  ChoiceOptions choice;

  // Some part of the exports is chosen, or duplicates left out: they are read as trees.
  bool Choosing() const {
    return !choice.folders.empty() || !choice.excludes.empty() || choice.no_duplicates;
  }
  // The FILEs make one page together, rather than only the first counting (as without options)
  // or each its own (--output-dir).
  bool OnePageOfAll() const { return !output_dir && (Batch() || Choosing()); }

  // Batch use: some answer came from the command line, so the caller is likely a script that
  // must learn from the exit status whether a page was written.
  // Listing the folders asks nothing either: its every end is told in one line.
  bool Batch() const {
    return open_in_new_window.has_value() || output.has_value() || output_dir.has_value() ||
           action == Action::kListFolders;
  }
};

// Parses the arguments that follow the program name with getopt_long: long options may be
// shortened to any unambiguous prefix. Options end at the first argument that is not one (FILE)
// or at "--". In batch use or while choosing, several FILEs make one page (each its own with
// --output-dir); without options later FILEs are ignored. One that looks like an option is a
// mistake, "--" or not: it would be dropped and the run would fall back to asking. On a mistake
// returns false; getopt's own mistakes are told on standard error, as usual, and leave `*error`
// empty, the others are explained in `*error`.
bool ParseCommandOptions(const std::vector<std::string>& arguments, CommandOptions* options,
                         std::string* error);

// One row of the help's tables: what stands on the left (an option with its value's name, an
// exit status, a variable) and its explanation, an English message id broken into lines where
// the help breaks it. The manual page's OPTIONS, EXIT STATUS and ENVIRONMENT are made from the
// same rows (a test holds docs/man/slimmk.1 to them).
struct HelpRow {
  std::string term;
  const char* text;
};
struct HelpTable {
  std::vector<HelpRow> rows;
  const char* note;  // the paragraph after the rows (English, a message id); nullptr: none
};
HelpTable OptionsHelp();
HelpTable ExitStatusHelp();
HelpTable EnvironmentHelp();

// The text of --help and of --version, in the user's language.
std::string HelpText(const std::string& program_name);
std::string VersionText(const std::string& version);

}  // namespace slimmk

#endif  // SLIMMK_TERMINAL_POSIX_COMMAND_OPTIONS_H_
