// The file dialogs and message boxes: the one place where the program waits for a person.
// The conversion flow talks to them only through UserInterface, so each program brings its
// own (Win32 dialogs, terminal prompts) and tests bring a scripted one.
#ifndef SLIMMK_PLATFORM_DIALOGS_H_
#define SLIMMK_PLATFORM_DIALOGS_H_

#include <optional>
#include <string>

enum DialogOption : unsigned {
  ofHideReadOnly = 1u << 0,
  ofEnableSizing = 1u << 1,
  ofOverwritePrompt = 1u << 2,
};

// The settings of a file dialog. After a confirmed Execute, FileName holds the full path.
struct TFileDialog {
  std::string Title;
  std::string Filter;  // "description|patterns|description|patterns"
  std::string DefaultExt;
  unsigned Options = 0;
  int FilterIndex = 1;
  std::string InitialDir;
  std::string FileName;
};

struct TOpenDialog : TFileDialog {};
struct TSaveDialog : TFileDialog {};

enum class BoxOwner {
  kMainWindow,   // the system's message box, owned by the (invisible) main window
  kApplication,  // the application's message box: every other window disabled meanwhile
};
enum class BoxIcon { kError, kQuestion };
enum class BoxButtons { kOk, kYesNo };
enum class BoxResult { kOk, kYes, kNo, kClosed };
// Which of the conversion's questions a box asks, so that an interface can answer it from the
// command line instead of matching its text.
enum class BoxQuestion { kNone, kNewWindow, kSave };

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
  virtual BoxResult MessageBox(const MessageBoxRequest& request) = 0;
};

#endif  // SLIMMK_PLATFORM_DIALOGS_H_
