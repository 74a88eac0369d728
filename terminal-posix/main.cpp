// slimmk: the favorites reducer on a terminal. Its questions go to the error stream and are
// answered on standard input, unless options on the command line answer them in advance.
#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "app/error_box.h"
#include "app/form1.h"
#include "app/user_message.h"
#include "platform/browser_stores.h"
#include "platform/path.h"
#include "platform/save_signals-posix.h"
#include "rewrite/line_list.h"
#include "stamps/timestamp.h"
#include "stamps/version_text.h"
#include "terminal-posix/batch_ui.h"
#include "terminal-posix/command_options.h"
#include "terminal-posix/console_text.h"
#include "terminal-posix/messages.h"
#include "terminal-posix/terminal_ui.h"

namespace slimmk {
namespace {

// Help and version go to standard output; a failure to write them (a full disk, a closed
// stream) is a failure of the run, told on standard error as the GNU tools tell it.
int PrintAndExit(const std::string& text) {
  errno = 0;
  bool written = std::fputs(text.c_str(), stdout) >= 0;
  int reason = errno;
  if (written) {
    written = std::fflush(stdout) == 0 && !std::ferror(stdout);
    reason = errno;
  }
  if (written) return kExitSuccess;
  if (reason != 0) {
    std::fprintf(stderr, "%s: %s: %s\n", kProgramName, Tr(N_("write error")),
                 std::strerror(reason));
  } else {
    std::fprintf(stderr, "%s: %s\n", kProgramName, Tr(N_("write error")));
  }
  return kExitError;
}

// The conversion's settings that come from the command line and the user's language, and where
// it reads and writes: standard input and output for "-".
void SetUpForm(TForm1& form, const CommandOptions& options) {
  form.FormCreate();
  form.ForceClassic = options.classic;
  if (options.Choosing()) form.Choice = options.choice;
  // Told before the questions, as soon as each export has been read.
  form.OnExportRead = [](const ConversionResult& result) {
    if (result.nul_bytes_left_out == 0) return;
    const std::string text =
        FillIn(Tr(N_("NUL bytes left out of the export, its text read on past them: %s")),
               std::to_string(result.nul_bytes_left_out));
    std::fprintf(
        stderr, "%s: %s: %s\n", kProgramName,
        result.path == kStandardStreamName ? Tr(N_("standard input")) : result.path.c_str(),
        text.c_str());
  };
  // A page of another layout than the classic one is titled in the language of the messages:
  // the catalog's word, English where there is none.
  form.TidyPageTitle = FromConsoleText(Tr(N_("Favorites")));
  // The roots of a browser's own store are named in the same language: Japanese where the
  // catalog has the word.
  form.StoreNames.language = std::string(Tr(N_("Favorites"))) == "Favorites"
                                 ? StoreLanguage::kEnglish
                                 : StoreLanguage::kJapanese;
  form.StoreNames.browser = NamingOf(options.from.value_or(""));
  const bool reads_input = std::find(options.paths.begin(), options.paths.end(),
                                     std::string(kStandardStreamName)) != options.paths.end();
  if (options.Batch() && reads_input) {
    form.OnLoadDocument = [](TStringList& document, const std::string& path) {
      if (path == kStandardStreamName) {
        document.SetText(ReadAllInput(stdin));
      } else {
        document.LoadFromFile(path);
      }
    };
  }
  if (options.output == kStandardOutputName) {
    form.OnSavePage = [](TStringList& document, const std::string&) {
      WritePage(document, stdout);
    };
  }
}

// A conversion with the terminal's questions, the command line's answers and its settings.
struct TerminalConversion {
  TerminalConversion(const CommandOptions& options, const TimestampSource& timestamp)
      : ui(terminal, options), form(ui, timestamp) {
    terminal.set_conversion(&form.Result());
    ui.set_conversion(&form.Result());
    SetUpForm(form, options);
  }
  TerminalUi terminal{stdin, stderr};
  BatchUi ui;
  TForm1 form;
};

// The exit status of a run that ended in an error box: a folder the exports lack has its own.
int ErrorStatus(const BatchUi& ui) { return ui.no_such_folder() ? kExitNoSuchFolder : kExitError; }

// One conversion: the FILEs of `options.paths` into one page (or the first alone, as without
// options), the answers as `options` give them, `title` (in the program's own encoding) in place
// of the usual one where given.
int ConvertOne(const CommandOptions& options, const std::optional<std::string>& title,
               const TimestampSource& timestamp) {
  TerminalConversion conversion(options, timestamp);
  BatchUi& ui = conversion.ui;
  TForm1& form = conversion.form;
  form.PageTitle = title;
  const std::vector<std::string> paths = options.OnePageOfAll() && !options.paths.empty()
                                             ? options.paths
                                             : std::vector<std::string>{options.path};
  int status = kExitError;
  const bool ended_well = RunReportingErrors(ui, [&] {
    if (!options.Batch()) {
      if (paths.size() == 1 && !options.Choosing()) {
        form.FormShow(options.path);
      } else {
        form.ReduceFiles(paths);
      }
      status = kExitSuccess;
      return;
    }
    const ConversionResult result = form.ReduceFiles(paths);
    status = BatchExitStatus(result.outcome, kProgramName,
                             result.path.empty() ? options.path : result.path, stderr);
  });
  if (!ended_well) return ErrorStatus(ui);
  const ConversionResult& result = form.Result();
  const bool page_made = result.outcome == ReduceOutcome::kSaved ||
                         result.outcome == ReduceOutcome::kSaveDeclined ||
                         result.outcome == ReduceOutcome::kSaveCancelled;
  if (options.choice.no_duplicates && page_made) {
    std::fprintf(stderr, "%s: %s\n", kProgramName,
                 FillMessage(Tr(N_("duplicate links left out: %s, folders joined: %s")),
                             std::to_string(result.duplicates_left_out),
                             std::to_string(result.folders_joined))
                     .c_str());
  }
  return status;
}

// --list-folders: the folders of the FILEs, one a line, indented by depth: the PATH as --folder
// takes it, a tab and the number of links in it and under it.
int ListFolders(const CommandOptions& options, const TimestampSource& timestamp) {
  TerminalConversion conversion(options, timestamp);
  BatchUi& ui = conversion.ui;
  TForm1& form = conversion.form;
  std::optional<std::vector<FolderListEntry>> folders;
  int status = kExitError;
  if (!RunReportingErrors(ui, [&] {
        folders = form.ListFolders(options.paths);
        if (!folders) {
          const ConversionResult& result = form.Result();
          status = BatchExitStatus(result.outcome, kProgramName,
                                   result.path.empty() ? options.path : result.path, stderr);
        }
      })) {
    return ErrorStatus(ui);
  }
  if (!folders) return status;
  std::string text;
  for (const FolderListEntry& folder : *folders) {
    text.append(folder.depth * 2, ' ');
    text += Utf8ToConsoleText(folder.path) + "\t" + std::to_string(folder.links) + "\n";
  }
  return PrintAndExit(text);
}

int RunTerminalProgram(const std::vector<std::string>& arguments) {
  std::setlocale(LC_ALL, "");
  SetUpMessages();
  TimestampSource timestamp;
  timestamp.RefreshSeparators();

  CommandOptions options;
  std::string error;
  if (!ParseCommandOptions(arguments, &options, &error)) {
    if (!error.empty()) std::fprintf(stderr, "%s: %s\n", kProgramName, error.c_str());
    std::fputs(FillIn(Tr(N_("Try '%s --help' for more information.\n")), kProgramName).c_str(),
               stderr);
    return kExitUsage;
  }
  if (options.action == CommandOptions::Action::kHelp) return PrintAndExit(HelpText(kProgramName));
  if (options.action == CommandOptions::Action::kVersion) {
    return PrintAndExit(VersionText(OwnVersionText()));
  }
  std::optional<std::string> title;
  if (options.title) {
    title = FromConsoleText(*options.title);
    if (!title) {
      std::fprintf(stderr, "%s: %s\n", kProgramName,
                   Tr("the title is not text in the terminal's character set"));
      return kExitUsage;
    }
  }
  // Once the page is in place, the run's end must say so: an interrupt that comes after the
  // rename, while the program works out its status and exits, is dropped rather than turning
  // a saved page into a run that failed.
  HoldSignalsOnceSaved();
  if (options.from) {
    const char* home = std::getenv("HOME");
    const BrowserStoreSearch search =
        FindBrowserStore(*options.from, options.profile, home ? home : "");
    if (!search.found) {
      std::string places;
      for (const std::string& place : search.looked_at)
        places += (places.empty() ? "" : ", ") + place;
      std::fprintf(
          stderr, "%s: %s\n", kProgramName,
          FillIn(FillIn(Tr(N_("no bookmarks of %s found; looked for %s")), *options.from), places)
              .c_str());
      return kExitNoInput;
    }
    options.path = *search.found;
    options.paths = {options.path};
  }
  if (options.action == CommandOptions::Action::kListFolders) {
    return ListFolders(options, timestamp);
  }
  if (!options.output_dir) return ConvertOne(options, title, timestamp);

  // Each FILE on its own, saved as DIR/its name; the worst end is the run's. An interrupt held
  // back after one file's save stops the run before the next file.
  // No FILE is ever replaced by a page, whatever the folder and however it is spelt: the
  // export would be lost, and a second run would take the page for no export.
  const ExportFiles exports(options.paths);
  int worst = kExitSuccess;
  for (const std::string& path : options.paths) {
    LetHeldSignalsThrough();
    CommandOptions one = options;
    one.path = path;
    one.paths = {path};
    one.output = JoinPath(*options.output_dir, FileNamePart(path, kPosixPaths), kPosixPaths);
    one.output_dir.reset();
    if (exports.Holds(*one.output)) {
      std::fprintf(stderr, "%s: %s: %s\n", kProgramName, path.c_str(),
                   FillIn(Tr(N_("its page would replace a file being converted (%s)")), *one.output)
                       .c_str());
      if (kExitError > worst) worst = kExitError;
      continue;
    }
    const int status = ConvertOne(one, title, timestamp);
    if (status > worst) worst = status;
  }
  return worst;
}

}  // namespace
}  // namespace slimmk

int main(int argc, char** argv) {
  return slimmk::RunTerminalProgram(
      std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc));
}
