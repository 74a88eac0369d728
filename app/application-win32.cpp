/*
 * Keeps a zero-sized popup window that stands for the program in the task bar, owns its message
 * boxes and hears of changed settings. The constructor passes its own pointer through
 * CreateWindowExA; WindowProc stores it with the window and forwards later messages to Handle. Run
 * pumps messages until WM_CLOSE posts the quit. While a message box is up, TaskWindowsDisabled
 * keeps the thread's other windows from taking input.
 */
#include "app/application-win32.h"

#include "stamps/timestamp.h"

namespace {

const char kApplicationClass[] = "TApplication";

}  // namespace

Application::Application(HINSTANCE instance) : instance_(instance) {
  HICON icon = LoadIconA(instance, "MAINICON");
  WNDCLASSA wc = {};
  wc.lpfnWndProc = &Application::WindowProc;
  wc.hInstance = instance;
  wc.hIcon = icon;
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  wc.lpszClassName = kApplicationClass;
  RegisterClassA(&wc);
  // No size and in the middle of the screen: the window is never seen, only its task-bar entry.
  int x = GetSystemMetrics(SM_CXSCREEN) / 2;
  int y = GetSystemMetrics(SM_CYSCREEN) / 2;
  window_ = CreateWindowExA(0, kApplicationClass, "",
                            WS_POPUP | WS_CAPTION | WS_CLIPSIBLINGS | WS_SYSMENU | WS_MINIMIZEBOX,
                            x, y, 0, 0, nullptr, nullptr, instance, this);
  if (icon) {
    SendMessageA(window_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
    SendMessageA(window_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon));
  }
}

Application::~Application() {
  if (window_) DestroyWindow(window_);
}

void Application::SetTitle(const std::string& title) {
  title_ = title;
  SetWindowTextA(window_, title_.c_str());
}

void Application::ShowEntry() { ShowWindow(window_, SW_SHOWNOACTIVATE); }

void Application::Minimize(std::function<void()> on_restore) {
  on_restore_ = std::move(on_restore);
  // The callback is stored first; the WM_SIZE that minimizing sends carries SIZE_MINIMIZED, so
  // Handle leaves it waiting.
  ShowWindow(window_, SW_SHOWMINNOACTIVE);
}

int Application::MessageBox(const std::string& text, const char* caption, UINT flags) {
  // Lives until the box has closed, then its destructor enables the windows again.
  TaskWindowsDisabled others(window_);
  return ::MessageBoxA(window_, text.c_str(), caption, flags);
}

int Application::Run() {
  MSG msg;
  // GetMessageA gives 0 for WM_QUIT and -1 for an error; both end the loop.
  while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  return static_cast<int>(msg.wParam);
}

LRESULT CALLBACK Application::WindowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_NCCREATE) {
    auto* create = reinterpret_cast<CREATESTRUCTA*>(lparam);
    SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  auto* self = reinterpret_cast<Application*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
  // Messages sent from inside CreateWindowExA arrive before window_ is assigned, and Handle passes
  // window_ on, so they get the default treatment with hwnd here.
  if (!self || self->window_ != hwnd) return DefWindowProcA(hwnd, message, wparam, lparam);
  return self->Handle(message, wparam, lparam);
}

LRESULT Application::Handle(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_WININICHANGE:
      // The regional settings may have changed: take the user's locale afresh.
      SetThreadLocale(LOCALE_USER_DEFAULT);
      RefreshTimestampSeparators();
      break;
    case WM_SIZE:
      if (wparam != SIZE_MINIMIZED && on_restore_) {
        // Moved out before the call, so it runs once per Minimize and may itself call Minimize
        // without its new callback being cleared.
        auto restored = std::move(on_restore_);
        on_restore_ = nullptr;
        restored();
      }
      break;
    case WM_CLOSE:
      // Closing the task-bar entry ends the program.
      PostQuitMessage(0);
      // Skips the default handling, which would destroy the window; it stays until the destructor.
      return 0;
  }
  return DefWindowProcA(window_, message, wparam, lparam);
}

TaskWindowsDisabled::TaskWindowsDisabled(HWND keep) : keep_(keep), active_(GetActiveWindow()) {
  EnumThreadWindows(GetCurrentThreadId(), &TaskWindowsDisabled::Disable,
                    reinterpret_cast<LPARAM>(this));
}

TaskWindowsDisabled::~TaskWindowsDisabled() {
  // Enabled before the activation goes back, since the formerly active window may be among them.
  for (HWND hwnd : disabled_) EnableWindow(hwnd, TRUE);
  if (active_) SetActiveWindow(active_);
}

BOOL CALLBACK TaskWindowsDisabled::Disable(HWND hwnd, LPARAM self_param) {
  auto* self = reinterpret_cast<TaskWindowsDisabled*>(self_param);
  // Windows already disabled are not recorded, so they stay disabled afterwards.
  if (hwnd != self->keep_ && IsWindowVisible(hwnd) && IsWindowEnabled(hwnd)) {
    EnableWindow(hwnd, FALSE);
    self->disabled_.push_back(hwnd);
  }
  return TRUE;
}
