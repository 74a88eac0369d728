// The user-interface port: the file dialogs and message boxes, the one place where the program
// waits for a person. The conversion flow talks to them only through UserInterface, so each
// program brings its own (Win32 dialogs, terminal prompts) and tests bring a scripted one.
#ifndef SLIMMK_APP_USER_INTERFACE_H_
#define SLIMMK_APP_USER_INTERFACE_H_

#include <optional>
#include <string>

#include "classlib/file_dialogs.h"

namespace slimmk {

class Exception;

enum class BoxOwner {
  kMainWindow,   // the system's message box, owned by the (invisible) main window
  kApplication,  // the application's message box: every other window disabled meanwhile
};
enum class BoxIcon { kError, kQuestion };
enum class BoxButtons { kOk, kYesNo };
enum class BoxResult { kOk, kYes, kNo, kClosed };
// Which of the conversion's questions a box asks (or which message it shows), so that an
// interface can answer it from the command line, or say it in the user's language, instead of
// matching its text.
enum class BoxQuestion { kNone, kNewWindow, kSave, kNotExported };

struct MessageBoxRequest {
  BoxOwner owner;
  std::string text;
  std::optional<std::string> caption;  // nullopt: no caption is passed; the system picks one
  BoxIcon icon;
  BoxButtons buttons;
  BoxQuestion question = BoxQuestion::kNone;
};

class UserInterface {
 public:
  virtual ~UserInterface() = default;
  // True when the user confirms a file; false when the dialog is cancelled.
  virtual bool Execute(TOpenDialog& dialog) = 0;
  virtual bool Execute(TSaveDialog& dialog) = 0;
  virtual BoxResult ShowMessageBox(const MessageBoxRequest& request) = 0;
  // The application's error box for an error that ended the conversion.
  virtual void ShowErrorBox(const Exception& error) = 0;
};

}  // namespace slimmk

#endif  // SLIMMK_APP_USER_INTERFACE_H_
