// The settings of the class library's file dialogs, as the form designer keeps them. Showing
// one is the user-interface port's work (app/user_interface.h).
#ifndef SLIMMK_CLASSLIB_FILE_DIALOGS_H_
#define SLIMMK_CLASSLIB_FILE_DIALOGS_H_

#include <string>

namespace slimmk {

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

}  // namespace slimmk

#endif  // SLIMMK_CLASSLIB_FILE_DIALOGS_H_
