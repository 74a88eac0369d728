#include "desktop-win32/windows_ui.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "classlib/exceptions.h"
#include "resources/form1_settings.h"
#include "stamps/timestamp.h"

namespace slimmk {

namespace {

TEST(FileDialogFilter, PairsBecomeNulSeparatedList) {
  EXPECT_EQ(FileDialogFilter("A (*.a)|*.a|All|*.*"), std::string("A (*.a)\0*.a\0All\0*.*\0\0", 21));
  EXPECT_EQ(FileDialogFilter(""), std::string("\0\0", 2));
}

TEST(FileDialogFilter, BarAsSecondByteOfCharacterStays) {
  // ポ is 0x83 0x7C: its second byte is "|".
  EXPECT_EQ(FileDialogFilter("\x83\x7C|*.a"), std::string("\x83\x7C\0*.a\0\0", 8));
}

TEST(FileDialogCall, OpenDialogSettings) {
  TOpenDialog dialog = MakeOpenDialog1();
  FileDialogCall call(dialog, nullptr);
  const OPENFILENAMEA& ofn = *call.get();
  EXPECT_EQ(ofn.Flags, static_cast<DWORD>(OFN_EXPLORER | OFN_HIDEREADONLY | OFN_ENABLESIZING));
  EXPECT_EQ(ofn.nFilterIndex, 1u);
  EXPECT_STREQ(ofn.lpstrDefExt, "htm");
  EXPECT_STREQ(ofn.lpstrTitle, dialog.Title.c_str());
  EXPECT_EQ(std::string(ofn.lpstrFilter, FileDialogFilter(dialog.Filter).size()),
            FileDialogFilter(dialog.Filter));
  EXPECT_EQ(ofn.lpstrInitialDir, nullptr);
  EXPECT_STREQ(ofn.lpstrFile, "");
}

TEST(FileDialogCall, SaveDialogProposesInputFile) {
  TSaveDialog dialog = MakeSaveDialog1();
  dialog.InitialDir = "C:\\favs";
  dialog.FileName = "C:\\favs\\fav.htm";
  FileDialogCall call(dialog, nullptr);
  const OPENFILENAMEA& ofn = *call.get();
  EXPECT_EQ(ofn.Flags, static_cast<DWORD>(OFN_EXPLORER | OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY));
  EXPECT_STREQ(ofn.lpstrInitialDir, "C:\\favs");
  EXPECT_STREQ(ofn.lpstrFile, "C:\\favs\\fav.htm");
  EXPECT_GT(ofn.nMaxFile, dialog.FileName.size());
  EXPECT_EQ(call.FileName(), dialog.FileName);
}

// What a message box showed while it was open.
struct ShownBox {
  bool seen = false;
  HICON icon = nullptr;
  std::vector<int> buttons;
};

ShownBox* g_shown = nullptr;

BOOL CALLBACK FindDialogOfThread(HWND hwnd, LPARAM found) {
  char name[16] = {};
  GetClassNameA(hwnd, name, sizeof name);
  if (std::string(name) != "#32770" || !IsWindowVisible(hwnd)) return TRUE;
  *reinterpret_cast<HWND*>(found) = hwnd;
  return FALSE;
}

BOOL CALLBACK FindIcon(HWND child, LPARAM icon) {
  char name[16] = {};
  GetClassNameA(child, name, sizeof name);
  if (std::string(name) == "Static" &&
      (GetWindowLongA(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON) {
    *reinterpret_cast<HICON*>(icon) =
        reinterpret_cast<HICON>(SendMessageA(child, STM_GETICON, 0, 0));
    return FALSE;
  }
  return TRUE;
}

// Runs inside the box's own message loop: reads the box, then answers it with its last button.
void CALLBACK InspectAndAnswer(HWND, UINT, UINT_PTR timer, DWORD) {
  HWND box = nullptr;
  EnumThreadWindows(GetCurrentThreadId(), FindDialogOfThread, reinterpret_cast<LPARAM>(&box));
  if (box == nullptr) return;  // not on the screen yet
  KillTimer(nullptr, timer);
  g_shown->seen = true;
  EnumChildWindows(box, FindIcon, reinterpret_cast<LPARAM>(&g_shown->icon));
  for (int id : {IDOK, IDCANCEL, IDYES, IDNO}) {
    HWND button = GetDlgItem(box, id);
    if (button != nullptr && IsWindowVisible(button)) g_shown->buttons.push_back(id);
  }
  PostMessageA(box, WM_COMMAND, g_shown->buttons.empty() ? IDCANCEL : g_shown->buttons.back(), 0);
}

ShownBox Show(const std::function<void()>& show) {
  ShownBox shown;
  g_shown = &shown;
  UINT_PTR timer = SetTimer(nullptr, 0, 20, InspectAndAnswer);
  show();
  KillTimer(nullptr, timer);
  g_shown = nullptr;
  return shown;
}

// The icon and buttons each box asks for are the ones the system shows.
TEST(WindowsUiMessageBox, ShowsTheIconAndButtonsAskedFor) {
  TimestampSource timestamp;
  Application application(GetModuleHandleA(nullptr), timestamp);
  WindowsUi ui(application);
  const HICON error = LoadIconA(nullptr, IDI_ERROR);
  const HICON question = LoadIconA(nullptr, IDI_QUESTION);
  const struct {
    BoxOwner owner;
    BoxIcon icon;
    BoxButtons buttons;
    HICON shown_icon;
    std::vector<int> shown_buttons;
  } cases[] = {
      {BoxOwner::kMainWindow, BoxIcon::kError, BoxButtons::kOk, error, {IDOK}},
      {BoxOwner::kMainWindow, BoxIcon::kQuestion, BoxButtons::kYesNo, question, {IDYES, IDNO}},
      {BoxOwner::kApplication, BoxIcon::kQuestion, BoxButtons::kYesNo, question, {IDYES, IDNO}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.icon) * 10 + static_cast<int>(c.owner));
    const MessageBoxRequest request{c.owner, "text", "caption", c.icon, c.buttons};
    BoxResult result = BoxResult::kClosed;
    ShownBox shown = Show([&] { result = ui.ShowMessageBox(request); });
    ASSERT_TRUE(shown.seen);
    EXPECT_EQ(shown.icon, c.shown_icon);
    EXPECT_EQ(shown.buttons, c.shown_buttons);
    EXPECT_EQ(result, c.buttons == BoxButtons::kOk ? BoxResult::kOk : BoxResult::kNo);
  }

  ShownBox shown = Show([&] { ui.ShowErrorBox(Exception("message")); });
  ASSERT_TRUE(shown.seen);
  EXPECT_EQ(shown.icon, error);
  EXPECT_EQ(shown.buttons, std::vector<int>{IDOK});
}

}  // namespace

}  // namespace slimmk
