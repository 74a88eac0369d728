// slimmk: the favorites reducer on a terminal. Its questions go to the error stream and are
// answered on standard input, unless options on the command line answer them in advance.
#include <clocale>
#include <cstdio>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/batch_ui.h"
#include "app/command_options.h"
#include "app/form1.h"
#include "app/terminal_ui.h"
#include "platform/exceptions.h"
#include "platform/module_path.h"
#include "stamps/timestamp.h"
#include "stamps/version_text.h"

namespace {

constexpr char kProgramName[] = "slimmk";

// Help and version go to standard output; a failure to write them is a failure of the run.
int PrintAndExit(const std::string& text) {
  std::fputs(text.c_str(), stdout);
  return std::fflush(stdout) == 0 && !std::ferror(stdout) ? kExitSuccess : kExitError;
}

}  // namespace

int main(int argc, char** argv) {
  std::setlocale(LC_ALL, "");
  RefreshTimestampSeparators();

  CommandOptions options;
  std::string error;
  if (!ParseCommandOptions(std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc),
                           &options, &error)) {
    std::fprintf(stderr, "%s: %s\nTry '%s --help' for more information.\n", kProgramName,
                 error.c_str(), kProgramName);
    return kExitUsage;
  }
  if (options.action == CommandOptions::Action::kHelp) return PrintAndExit(HelpText(kProgramName));
  if (options.action == CommandOptions::Action::kVersion) {
    return PrintAndExit("Slimmark " + GetVersionText(OwnModulePath()) + "\n");
  }

  TerminalUi terminal(stdin, stderr);
  BatchUi ui(terminal, options);
  TForm1 form(ui);
  form.FormCreate();
  if (options.output == kStandardOutputName) {
    form.OnSavePage = [](const TStringList& document, const std::string&) {
      WritePage(document, stdout);
    };
  }
  try {
    if (!options.Batch()) {
      form.FormShow(options.path);
      return kExitSuccess;
    }
    ReduceOutcome outcome = form.ReduceFile(options.path);
    return BatchExitStatus(outcome, kProgramName,
                           options.path.empty() ? form.OpenDialog1.FileName : options.path, stderr);
  } catch (const Exception& error) {
    terminal.ShowErrorBox(error);
    return kExitError;
  } catch (const std::bad_alloc&) {
    terminal.ShowErrorBox(EOutOfMemory());
    return kExitError;
  } catch (const std::length_error&) {  // a file larger than a string can hold
    terminal.ShowErrorBox(EOutOfMemory());
    return kExitError;
  }
}
