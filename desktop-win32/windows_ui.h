// The conversion's dialogs and message boxes as the system's own: the common file dialogs and
// MessageBoxW, with the texts in the user's language from the program's string tables.
#ifndef SLIMMK_DESKTOP_WIN32_WINDOWS_UI_H_
#define SLIMMK_DESKTOP_WIN32_WINDOWS_UI_H_

#include <windows.h>
// The dialog declarations need windows.h before them.
#include <commdlg.h>

#include <string>
#include <vector>

#include "app/user_interface.h"
#include "classlib/exceptions.h"
#include "desktop-win32/application.h"

namespace slimmk {

// A file dialog that the system could not show; `failure` is CommDlgExtendedError's code.
class EFileDialogError : public Exception {
 public:
  explicit EFileDialogError(unsigned long failure);
};

// The filter "description|patterns|..." in the form the file dialogs take: each "|" a NUL,
// ending in two NULs.
std::wstring FileDialogFilter(const std::wstring& filter);

// The open dialog's filter in the user's language, or in one table's: the save dialog's two
// (pages, all files) first, then the files that browsers keep their own bookmarks in.
std::wstring OpenDialogFilter();
std::wstring OpenDialogFilter(LANGID language);

// The text the error box shows for `error`, in the user's language: its pattern from the string
// tables with the argument (a path as UTF-8, or a number) in place, a full stop added as
// ErrorBoxText adds it.
std::wstring ErrorBoxWideText(const Exception& error);

// One call of a file dialog: the OPENFILENAMEW structure filled from the dialog's settings
// (paths as UTF-8) and the title and filter in the user's language, with the buffers it points
// into.
class FileDialogCall {
 public:
  FileDialogCall(const TFileDialog& dialog, HWND owner, const std::wstring& title,
                 const std::wstring& filter);
  FileDialogCall(const FileDialogCall&) = delete;
  FileDialogCall& operator=(const FileDialogCall&) = delete;

  OPENFILENAMEW* get() { return &ofn_; }
  // The full path the user chose, as UTF-8.
  std::string FileName() const;

 private:
  std::wstring title_;
  std::wstring filter_;
  std::wstring initial_dir_;
  std::wstring default_ext_;
  std::vector<wchar_t> file_;
  OPENFILENAMEW ofn_;
};

class WindowsUi : public UserInterface {
 public:
  explicit WindowsUi(Application& application) : application_(application) {}

  // The owner of the boxes that belong to the main window.
  void SetMainWindow(HWND main_window) { main_window_ = main_window; }

  // True when a file is chosen, false when the dialog is cancelled. A dialog that cannot be
  // shown at all throws: taking that for a cancel would quietly drop the user's page.
  bool Execute(TOpenDialog& dialog) override;
  bool Execute(TSaveDialog& dialog) override;
  BoxResult ShowMessageBox(const MessageBoxRequest& request) override;
  // The application's error box: ErrorBoxWideText, the application title as caption, error
  // icon and OK.
  void ShowErrorBox(const Exception& error) override;

 private:
  Application& application_;
  HWND main_window_ = nullptr;
};

}  // namespace slimmk

#endif  // SLIMMK_DESKTOP_WIN32_WINDOWS_UI_H_
