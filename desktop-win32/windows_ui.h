// The conversion's dialogs and message boxes as the system's own: the common file dialogs and
// MessageBoxA.
#ifndef SLIMMK_DESKTOP_WIN32_WINDOWS_UI_H_
#define SLIMMK_DESKTOP_WIN32_WINDOWS_UI_H_

#include <windows.h>
// The dialog declarations need windows.h before them.
#include <commdlg.h>

#include <string>
#include <vector>

#include "app/user_interface.h"
#include "desktop-win32/application.h"

namespace slimmk {

class Exception;

// The filter "description|patterns|..." in the form the file dialogs take: each "|" a NUL,
// ending in two NULs. A "|" byte that is the second byte of a double-byte character stays.
std::string FileDialogFilter(const std::string& filter);

// One call of a file dialog: the OPENFILENAMEA structure filled from the dialog's settings,
// with the buffers it points into.
class FileDialogCall {
 public:
  FileDialogCall(const TFileDialog& dialog, HWND owner);
  FileDialogCall(const FileDialogCall&) = delete;
  FileDialogCall& operator=(const FileDialogCall&) = delete;

  OPENFILENAMEA* get() { return &ofn_; }
  // The full path the user chose.
  std::string FileName() const { return std::string(file_.data()); }

 private:
  std::string filter_;
  std::vector<char> file_;
  OPENFILENAMEA ofn_;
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

  // The application's error box: the error's message as ErrorBoxText has it, the application
  // title as caption, error icon and OK.
  void ShowErrorBox(const Exception& error) override;

 private:
  Application& application_;
  HWND main_window_ = nullptr;
};

}  // namespace slimmk

#endif  // SLIMMK_DESKTOP_WIN32_WINDOWS_UI_H_
