// Slimmk.exe: the favorites reducer as a Windows program. It has no window to work in: the
// hidden application window carries the task-bar entry, and the main window, which takes no
// room, runs the one conversion when it is first shown.
#include <windows.h>

#include <string>

#include "app/command_line.h"
#include "app/error_box.h"
#include "app/form1.h"
#include "desktop-win32/application.h"
#include "desktop-win32/input_path.h"
#include "desktop-win32/texts.h"
#include "desktop-win32/window_base.h"
#include "desktop-win32/windows_ui.h"
#include "platform/wide_text-win32.h"
#include "resources/form1_settings.h"
#include "stamps/timestamp.h"

namespace slimmk {
namespace {

const wchar_t kFormClass[] = L"TForm1";
constexpr UINT kFirstShow = WM_APP + 1;

// The main window's system side: the form's settings that show on the screen, and the first
// showing that runs the conversion.
class Form1Window : public WindowBase {
 public:
  Form1Window(Application& application, const TimestampSource& timestamp, int show_command)
      : application_(application),
        show_command_(show_command),
        ui_(application),
        form_(ui_, timestamp) {
    WNDCLASSW wc = {};
    wc.hInstance = application.Instance();
    wc.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.lpszClassName = kFormClass;
    form_.FormCreate();
    // A page of another layout than the classic one is titled in the user's language.
    if (const std::wstring title = LoadText(TextId::kFavorites); !title.empty()) {
      form_.TidyPageTitle = Utf8FromWide(title);
      // The roots of a browser's own store are named in the same language.
      if (title != L"Favorites") form_.StoreNames.language = StoreLanguage::kJapanese;
    }
    const FormDescription& description = Form1Description();
    // No border and no title bar; owned by the application window, which has the task-bar
    // entry instead.
    Create(wc, WideFromUtf8(description.caption).c_str(), WS_POPUP | WS_CLIPSIBLINGS,
           description.left, description.top, form_.Width, form_.Height, application.Handle());
    ui_.SetMainWindow(Handle());
    form_.OnClose = [this] {
      closed_ = true;
      ShowWindow(Handle(), SW_HIDE);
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
        PostMessageW(Handle(), kFirstShow, 0, 0);
      });
      return;
    }
    application_.ShowEntry();
    PostMessageW(Handle(), kFirstShow, 0, 0);
  }

  void SetArgument(std::string argument) { argument_ = std::move(argument); }

 private:
  LRESULT HandleMessage(UINT message, WPARAM wparam, LPARAM lparam) override {
    if (message == kFirstShow) {
      FirstShow();
      return 0;
    }
    return WindowBase::HandleMessage(message, wparam, lparam);
  }

  void FirstShow() {
    if (shown_) return;
    shown_ = true;
    // Errors are reported here, inside the window procedure: none may travel through the
    // system's code that called it. After the error box the program ends by itself, with exit
    // status 1 as the terminal program: a window with no size and no border would leave
    // nothing to close but the task-bar entry.
    if (!RunReportingErrors(ui_, [this] { form_.FormShow(argument_); })) {
      PostQuitMessage(1);
      return;
    }
    if (!closed_) ShowWindow(Handle(), show_command_);
  }

  Application& application_;
  int show_command_;
  WindowsUi ui_;
  TForm1 form_;
  std::string argument_;
  bool shown_ = false;
  bool closed_ = false;
};

// The show request the program was started with.
int StartupShowCommand() {
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  GetStartupInfoW(&startup);
  if (!(startup.dwFlags & STARTF_USESHOWWINDOW)) return SW_SHOWNORMAL;
  switch (startup.wShowWindow) {
    case SW_SHOWMAXIMIZED:
    case SW_SHOWMINNOACTIVE:
      return startup.wShowWindow;
    default:
      return SW_SHOWNORMAL;
  }
}

int RunWindowsProgram(HINSTANCE instance) {
  TimestampSource timestamp;
  timestamp.RefreshSeparators();
  Application application(instance, timestamp);
  application.SetTitle(kApplicationTitle);
  Form1Window form1(application, timestamp, StartupShowCommand());
  // The command line as UTF-8, split by the same rules: every byte of a character beyond ASCII
  // is above 32 and no double quote, as every such character of the ANSI code page was.
  form1.SetArgument(FullInputPath(FirstArgument(Utf8FromWide(GetCommandLineW()))));
  form1.Show();
  return application.Run();
}

}  // namespace
}  // namespace slimmk

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  return slimmk::RunWindowsProgram(instance);
}
