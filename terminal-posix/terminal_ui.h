// The dialogs and message boxes as prompts on a terminal: each is shown on the error stream and
// answered by one line of input, so that the program also works through a pipe.
#ifndef SLIMMK_TERMINAL_POSIX_TERMINAL_UI_H_
#define SLIMMK_TERMINAL_POSIX_TERMINAL_UI_H_

#include <cstddef>
#include <cstdio>
#include <optional>
#include <string>

#include "app/conversion_result.h"
#include "app/user_interface.h"

namespace slimmk {

class Exception;

// A typed answer to a yes/no question: y/yes and n/no in any letter case in every language, and
// the whole answer as the locale's messages take it (LC_MESSAGES: はい and いいえ in Japanese);
// nullopt for anything else.
std::optional<bool> YesNoAnswer(const std::string& answer);

class TerminalUi : public UserInterface {
 public:
  TerminalUi(std::FILE* in, std::FILE* out) : in_(in), out_(out) {}

  // Open dialog: an empty line or the end of input cancels.
  bool Execute(TOpenDialog& dialog) override;
  // Save dialog: an empty line accepts the proposed file, the end of input cancels.
  bool Execute(TSaveDialog& dialog) override;
  // Yes/no boxes take YesNoAnswer's answers and ask again after any other; the end of input is
  // never Yes.
  BoxResult ShowMessageBox(const MessageBoxRequest& request) override;

  // The application's error box, with the error's argument (a path) shown as given.
  void ShowErrorBox(const Exception& error) override;

  // The conversion whose errors this reports: a file too short to be an export is told with
  // its count of lines.
  void set_conversion(const ConversionResult* conversion) { conversion_ = conversion; }

 private:
  bool ReadLine(std::string* line);
  bool AskYesNo();
  void Print(const std::string& program_text);  // converted for display
  void PrintRaw(const std::string& bytes);      // shown as given
  // A text in the user's language with its "%s" filled by `argument`, shown as given.
  void PrintFilled(const std::string& text, const std::string& argument);

  std::FILE* in_;
  std::FILE* out_;
  bool at_end_ = false;
  const ConversionResult* conversion_ = nullptr;
};

}  // namespace slimmk

#endif  // SLIMMK_TERMINAL_POSIX_TERMINAL_UI_H_
