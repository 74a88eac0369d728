// The application object of the Windows program: the hidden application window that carries
// the title, the icon and the task-bar entry, the application's message box, and the watch on
// the system's settings.
#ifndef SLIMMK_DESKTOP_WIN32_APPLICATION_H_
#define SLIMMK_DESKTOP_WIN32_APPLICATION_H_

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "desktop-win32/window_base.h"

namespace slimmk {

class TimestampSource;

class Application : public WindowBase {
 public:
  // `timestamp` takes the user's date and time separators afresh whenever the system announces
  // a change of its settings.
  Application(HINSTANCE instance, TimestampSource& timestamp);

  HINSTANCE Instance() const { return instance_; }
  // The title as UTF-8.
  void SetTitle(const std::string& title);
  const std::string& Title() const { return title_; }

  // Shows the task-bar entry.
  void ShowEntry();
  // Minimizes the program to its task-bar entry; `on_restore` runs once, when the user
  // restores it.
  void Minimize(std::function<void()> on_restore);

  // The application's message box: owned by the application window, every other window of the
  // program disabled meanwhile, the window active before activated again afterwards.
  int ShowMessageBox(const std::wstring& text, const wchar_t* caption, UINT flags);

  // Runs messages until the quit request; its code is the exit status.
  int Run();

 private:
  LRESULT HandleMessage(UINT message, WPARAM wparam, LPARAM lparam) override;

  HINSTANCE instance_;
  TimestampSource& timestamp_;
  std::string title_;
  std::function<void()> on_restore_;
};

// While it lives, every visible, enabled top-level window of the program's thread but `keep` is
// disabled; they are enabled again and the window active before is activated when it ends.
// Modal windows owned by the application window use it, as nothing else stops the user from
// reaching the main window behind them.
class TaskWindowsDisabled {
 public:
  explicit TaskWindowsDisabled(HWND keep);
  ~TaskWindowsDisabled();
  TaskWindowsDisabled(const TaskWindowsDisabled&) = delete;
  TaskWindowsDisabled& operator=(const TaskWindowsDisabled&) = delete;

 private:
  static BOOL CALLBACK Disable(HWND hwnd, LPARAM self);

  HWND keep_;
  HWND active_;
  std::vector<HWND> disabled_;
};

}  // namespace slimmk

#endif  // SLIMMK_DESKTOP_WIN32_APPLICATION_H_
