// The main window's form description and the settings of its two file dialogs.
#ifndef SLIMMK_RESOURCES_FORM1_SETTINGS_H_
#define SLIMMK_RESOURCES_FORM1_SETTINGS_H_

#include "classlib/file_dialogs.h"

namespace slimmk {

struct FormDescription {
  int left, top;
  int client_width, client_height;
  const char* caption;
  const char* font_name;  // Shift-JIS
  int font_height;
};

const FormDescription& Form1Description();

// The application title: the task-bar entry's text and the error box's caption.
inline constexpr char kApplicationTitle[] = "Slimmark";

// Open and save dialog as the form designer left them; InitialDir and FileName stay empty.
TOpenDialog MakeOpenDialog1();
TSaveDialog MakeSaveDialog1();

}  // namespace slimmk

#endif  // SLIMMK_RESOURCES_FORM1_SETTINGS_H_
