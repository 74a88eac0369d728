// Slimmk.exe: the favorites reducer as a Windows program. It has no window to work in: the
// hidden application window carries the task-bar entry, and the main window, which takes no
// room, runs the one conversion when it is first shown.
#include <windows.h>

#include <new>
#include <stdexcept>
#include <string>

#include "app/application-win32.h"
#include "app/command_line.h"
#include "app/form1.h"
#include "app/windows_ui-win32.h"
#include "platform/exceptions.h"
#include "resources/form1_settings.h"
#include "stamps/timestamp.h"

namespace {

const char kFormClass[] = "TForm1";
constexpr UINT kFirstShow = WM_APP + 1;

// The main window's system side: the form's settings that show on the screen, and the first
// showing that runs the conversion.
class Form1Window {
 public:
  Form1Window(Application& application, int show_command)
      : application_(application), show_command_(show_command), ui_(application) {
    WNDCLASSA wc = {};
    wc.lpfnWndProc = &Form1Window::WindowProc;
    wc.hInstance = application.Instance();
    wc.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.lpszClassName = kFormClass;
    RegisterClassA(&wc);
    form_.FormCreate();
    const FormDescription& description = Form1Description();
    // No border and no title bar; owned by the application window, which has the task-bar
    // entry instead.
    window_ = CreateWindowExA(0, kFormClass, description.caption, WS_POPUP | WS_CLIPSIBLINGS,
                              description.left, description.top, form_.Width, form_.Height,
                              application.Handle(), nullptr, application.Instance(), this);
    ui_.SetMainWindow(window_);
    form_.OnClose = [this] {
      closed_ = true;
      ShowWindow(window_, SW_HIDE);
      // The main window's close ends the program.
      PostQuitMessage(0);
    };
  }

  // Marks the window visible: the first showing runs the conversion. A start minimized without
  // activation waits in the task bar until the user restores the program.
  void Show() {
    if (show_command_ == SW_SHOWMINNOACTIVE) {
      application_.Minimize([this] {
        show_command_ = SW_SHOWNORMAL;
        PostMessageA(window_, kFirstShow, 0, 0);
      });
      return;
    }
    application_.ShowEntry();
    PostMessageA(window_, kFirstShow, 0, 0);
  }

  void SetArgument(std::string argument) { argument_ = std::move(argument); }

 private:
  static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_NCCREATE) {
      auto* create = reinterpret_cast<CREATESTRUCTA*>(lparam);
      SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* self = reinterpret_cast<Form1Window*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
    if (self && message == kFirstShow) {
      self->FirstShow();
      return 0;
    }
    return DefWindowProcA(hwnd, message, wparam, lparam);
  }

  void FirstShow() {
    if (shown_) return;
    shown_ = true;
    // Errors are reported here, inside the window procedure: none may travel through the
    // system's code that called it.
    try {
      form_.FormShow(argument_);
    } catch (const Exception& error) {
      ReportAndEnd(error.Message());
      return;
    } catch (const std::bad_alloc&) {
      ReportAndEnd(EOutOfMemory().Message());
      return;
    } catch (const std::length_error&) {  // a file larger than a string can hold
      ReportAndEnd(EOutOfMemory().Message());
      return;
    }
    if (!closed_) ShowWindow(window_, show_command_);
  }

  // After the error box the program ends by itself, with exit status 1 as the terminal
  // program: a window with no size and no border would leave nothing to close but the
  // task-bar entry.
  void ReportAndEnd(const std::string& message) {
    ui_.ShowErrorBox(message);
    PostQuitMessage(1);
  }

  Application& application_;
  int show_command_;
  HWND window_ = nullptr;
  WindowsUi ui_;
  TForm1 form_{ui_};
  std::string argument_;
  bool shown_ = false;
  bool closed_ = false;
};

// The show request the program was started with.
int StartupShowCommand() {
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  GetStartupInfoA(&startup);
  if (!(startup.dwFlags & STARTF_USESHOWWINDOW)) return SW_SHOWNORMAL;
  switch (startup.wShowWindow) {
    case SW_SHOWMAXIMIZED:
    case SW_SHOWMINNOACTIVE:
      return startup.wShowWindow;
    default:
      return SW_SHOWNORMAL;
  }
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  RefreshTimestampSeparators();
  Application application(instance);
  application.SetTitle(kApplicationTitle);
  Form1Window form1(application, StartupShowCommand());
  form1.SetArgument(FirstArgument(GetCommandLineA()));
  form1.Show();
  return application.Run();
}
