// Batch use of the terminal program: the answers given on the command line stand in for the
// questions they answer, and the way the conversion ended becomes the exit status.
#ifndef SLIMMK_TERMINAL_POSIX_BATCH_UI_H_
#define SLIMMK_TERMINAL_POSIX_BATCH_UI_H_

#include <cstddef>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "app/form1.h"
#include "app/user_interface.h"
#include "terminal-posix/command_options.h"

namespace slimmk {

class TStringList;

// Answers from the options what they answer and passes every other question on to `asker`.
// Without options it changes nothing.
class BatchUi : public UserInterface {
 public:
  BatchUi(UserInterface& asker, const CommandOptions& options) : asker_(asker), options_(options) {}

  bool Execute(TOpenDialog& dialog) override;
  // -o is the consent: its path is taken as chosen, with no overwrite question.
  bool Execute(TSaveDialog& dialog) override;
  // In batch use the rejection is told as an error line, like the others.
  BoxResult ShowMessageBox(const MessageBoxRequest& request) override;
  // In batch use: "slimmk: FILE: reason" on `messages`, FILE being the file the error is about;
  // "slimmk: reason" for a folder that the exports lack.
  void ShowErrorBox(const Exception& error) override;

  // Where batch use tells its errors; the error stream unless a test says otherwise.
  void set_messages(std::FILE* messages) { messages_ = messages; }
  // The conversion whose errors this reports (see TerminalUi).
  void set_conversion(const ConversionResult* conversion) { conversion_ = conversion; }
  // Whether the conversion ended because a --folder or --exclude named no folder: a mistake of
  // the command line's, with an exit status of its own.
  bool no_such_folder() const { return no_such_folder_; }

 private:
  void Tell(const std::string& file, const std::string& reason);
  const std::string& Input() const;

  UserInterface& asker_;
  const CommandOptions& options_;
  std::FILE* messages_ = stderr;
  std::string input_;   // the file being converted, once known
  std::string output_;  // the file being saved to, once known
  const ConversionResult* conversion_ = nullptr;
  bool no_such_folder_ = false;
};

// The files a run is given to convert, known by what they are (device and inode) rather than by
// their names, so that no spelling ("./", a symbolic or a hard link) hides one.
class ExportFiles {
 public:
  explicit ExportFiles(const std::vector<std::string>& paths);
  // Whether `path` names one of them; false where it names nothing.
  bool Holds(const std::string& path) const;

 private:
  std::vector<std::pair<unsigned long long, unsigned long long>> identities_;
};

// The exit status for a conversion that ended without an error. In batch use every end
// without a saved page is a failure, told on `messages` in one line that names `path`.
int BatchExitStatus(ReduceOutcome outcome, const std::string& program_name, const std::string& path,
                    std::FILE* messages);

// The whole export from `in` (FILE "-"). Throws EReadError when it cannot all be read.
std::string ReadAllInput(std::FILE* in);

// The page on `out` instead of in a file (-o -). Throws EWriteError when it cannot all be
// written.
void WritePage(const TStringList& document, std::FILE* out);

}  // namespace slimmk

#endif  // SLIMMK_TERMINAL_POSIX_BATCH_UI_H_
