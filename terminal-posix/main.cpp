// slimmk: the favorites reducer on a terminal. Its questions go to the error stream and are
// answered on standard input, unless options on the command line answer them in advance.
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

// One conversion: FILE as `options.path`, the answers as `options` give them, `title` (in the
// program's own encoding) in place of the usual one where given.
int ConvertOne(const CommandOptions& options, const std::optional<std::string>& title,
               const TimestampSource& timestamp) {
  TerminalUi terminal(stdin, stderr);
  BatchUi ui(terminal, options);
  TForm1 form(ui, timestamp);
  form.FormCreate();
  form.ForceClassic = options.classic;
  form.PageTitle = title;
  terminal.set_conversion(&form.Result());
  ui.set_conversion(&form.Result());
  // Told before the questions, as soon as the export has been read.
  form.OnExportRead = [&](const ConversionResult& result) {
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
  if (options.Batch() && options.path == kStandardStreamName) {
    form.OnLoadDocument = [](TStringList& document, const std::string&) {
      document.SetText(ReadAllInput(stdin));
    };
  }
  if (options.output == kStandardOutputName) {
    form.OnSavePage = [](TStringList& document, const std::string&) {
      WritePage(document, stdout);
    };
  }
  int status = kExitError;
  RunReportingErrors(ui, [&] {
    if (!options.Batch()) {
      form.FormShow(options.path);
      status = kExitSuccess;
      return;
    }
    const ConversionResult result = form.ReduceFile(options.path);
    status = BatchExitStatus(result.outcome, kProgramName,
                             result.path.empty() ? options.path : result.path, stderr);
  });
  return status;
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
