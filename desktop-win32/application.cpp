/*
 * Creates the zero-size window that stands for the program in the task bar and runs the thread's
 * message loop. Messages dispatched by Run() reach HandleMessage(), where a restore runs the
 * callback left by Minimize() and a close posts the quit message that ends Run().
 * TaskWindowsDisabled brackets the message box: its constructor disables the thread's other
 * windows, its destructor enables them again.
 */
#include "desktop-win32/application.h"

#include "platform/wide_text-win32.h"
#include "stamps/timestamp.h"

namespace slimmk {

namespace {

const wchar_t kApplicationClass[] = L"TApplication";

}  // namespace

Application::Application(HINSTANCE instance, TimestampSource& timestamp)
    : instance_(instance), timestamp_(timestamp) {
  HICON icon = LoadIconW(instance, L"MAINICON");
  WNDCLASSW wc = {};
  wc.hInstance = instance;
  wc.hIcon = icon;
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  wc.lpszClassName = kApplicationClass;
  // No size and in the middle of the screen: the window is never seen, only its task-bar entry.
  int x = GetSystemMetrics(SM_CXSCREEN) / 2;
  int y = GetSystemMetrics(SM_CYSCREEN) / 2;
  Create(wc, L"", WS_POPUP | WS_CAPTION | WS_CLIPSIBLINGS | WS_SYSMENU | WS_MINIMIZEBOX, x, y, 0, 0,
         nullptr);
  if (icon) {
    SendMessageW(Handle(), WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
    SendMessageW(Handle(), WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon));
  }
}

void Application::SetTitle(const std::string& title) {
  title_ = title;
  SetWindowTextW(Handle(), WideFromUtf8(title_).c_str());
}

void Application::ShowEntry() { ShowWindow(Handle(), SW_SHOWNOACTIVATE); }

void Application::Minimize(std::function<void()> on_restore) {
  on_restore_ = std::move(on_restore);
  ShowWindow(Handle(), SW_SHOWMINNOACTIVE);
}

int Application::ShowMessageBox(const std::wstring& text, const wchar_t* caption, UINT flags) {
  TaskWindowsDisabled others(Handle());
  return ::MessageBoxW(Handle(), text.c_str(), caption, flags);
}

int Application::Run() {
  MSG msg;
  // GetMessageW gives 0 for WM_QUIT but -1 on failure; a plain truth test would keep looping on
  // -1.
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  return static_cast<int>(msg.wParam);
}

LRESULT Application::HandleMessage(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_WININICHANGE:
      // The regional settings may have changed: take the user's locale afresh.
      SetThreadLocale(LOCALE_USER_DEFAULT);
      timestamp_.RefreshSeparators();
      break;
    case WM_SIZE:
      // Minimizing sends WM_SIZE too, so that case must not use up the callback.
      if (wparam != SIZE_MINIMIZED && on_restore_) {
        // Emptied before the call, so that a WM_SIZE arriving while the callback runs cannot start
        // it again, and a callback that calls Minimize() keeps its new one.
        auto restored = std::move(on_restore_);
        on_restore_ = nullptr;
        restored();
      }
      break;
    case WM_CLOSE:
      // Closing the task-bar entry ends the program.
      PostQuitMessage(0);
      return 0;
  }
  return WindowBase::HandleMessage(message, wparam, lparam);
}

TaskWindowsDisabled::TaskWindowsDisabled(HWND keep) : keep_(keep), active_(GetActiveWindow()) {
  EnumThreadWindows(GetCurrentThreadId(), &TaskWindowsDisabled::Disable,
                    reinterpret_cast<LPARAM>(this));
}

TaskWindowsDisabled::~TaskWindowsDisabled() {
  for (HWND hwnd : disabled_) EnableWindow(hwnd, TRUE);
  if (active_) SetActiveWindow(active_);
}

BOOL CALLBACK TaskWindowsDisabled::Disable(HWND hwnd, LPARAM self_param) {
  auto* self = reinterpret_cast<TaskWindowsDisabled*>(self_param);
  // Windows that are already disabled are not recorded, so the destructor leaves them as they
  // were; with nested guards, the inner one does not enable what the outer one disabled.
  if (hwnd != self->keep_ && IsWindowVisible(hwnd) && IsWindowEnabled(hwnd)) {
    EnableWindow(hwnd, FALSE);
    self->disabled_.push_back(hwnd);
  }
  return TRUE;
}

}  // namespace slimmk
