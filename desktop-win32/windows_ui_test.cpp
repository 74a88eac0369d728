#include "desktop-win32/windows_ui.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "classlib/exceptions.h"
#include "desktop-win32/texts.h"
#include "resources/form1_settings.h"
#include "stamps/timestamp.h"

namespace slimmk {

namespace {

TEST(FileDialogFilter, PairsBecomeNulSeparatedList) {
  EXPECT_EQ(FileDialogFilter(L"A (*.a)|*.a|All|*.*"),
            std::wstring(L"A (*.a)\0*.a\0All\0*.*\0\0", 21));
  EXPECT_EQ(FileDialogFilter(L""), std::wstring(L"\0\0", 2));
  // ポ keeps its place: the filter is no longer bytes whose second one could be "|".
  EXPECT_EQ(FileDialogFilter(L"\u30DD|*.a"), std::wstring(L"\u30DD\0*.a\0\0", 7));
}

// The open dialog's list of file types as the dialog gets it: pages and all files first, as they
// always were, then the browsers' own bookmark files, in each language; the save dialog keeps
// the first two.
TEST(OpenDialogFilter, OffersBrowsersBookmarkFilesAfterTheClassicTwo) {
  using namespace std::string_literals;
  const std::wstring stores =
      L"(Bookmarks;*.json;*.jsonlz4;places.sqlite)\0Bookmarks;*.json;*.jsonlz4;places.sqlite\0\0"s;
  const struct {
    LANGID language;
    std::wstring all_files;
    std::wstring bookmark_files;
  } cases[] = {
      {MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US), L"All Files", L"Browser bookmark files"},
      // 全てのファイル, ブラウザのブックマーク ファイル
      {MAKELANGID(LANG_JAPANESE, SUBLANG_DEFAULT), L"\u5168\u3066\u306E\u30D5\u30A1\u30A4\u30EB",
       L"\u30D6\u30E9\u30A6\u30B6\u306E\u30D6\u30C3\u30AF\u30DE\u30FC\u30AF "
       L"\u30D5\u30A1\u30A4\u30EB"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.language);
    TOpenDialog dialog = MakeOpenDialog1();
    FileDialogCall call(dialog, nullptr, L"", OpenDialogFilter(c.language));
    const std::wstring expected = L"HTML File (*.htm;*.html)\0*.htm;*.html\0"s + c.all_files +
                                  L" (*.*)\0*.*\0"s + c.bookmark_files + L" " + stores;
    // The list ends at its first empty string: read up to the two NULs that end it.
    const wchar_t* filter = call.get()->lpstrFilter;
    std::size_t length = 0;
    while (filter[length] != L'\0' || filter[length + 1] != L'\0') ++length;
    EXPECT_EQ(std::wstring(filter, length + 2), expected);
    EXPECT_EQ(call.get()->nFilterIndex, 1u);
    EXPECT_EQ(FileDialogFilter(LoadText(TextId::kFileFilter, c.language)),
              expected.substr(0, expected.find(c.bookmark_files)) + std::wstring(1, L'\0'));
  }
  // The program's own dialog in the user's language (Japanese in the tests' Wine) is one of them.
  EXPECT_EQ(OpenDialogFilter(),
            OpenDialogFilter(PRIMARYLANGID(GetUserDefaultUILanguage()) == LANG_JAPANESE
                                 ? MAKELANGID(LANG_JAPANESE, SUBLANG_DEFAULT)
                                 : MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US)));
}

TEST(FileDialogCall, OpenDialogSettings) {
  TOpenDialog dialog = MakeOpenDialog1();
  FileDialogCall call(dialog, nullptr, L"title", L"A|*.a");
  const OPENFILENAMEW& ofn = *call.get();
  EXPECT_EQ(ofn.Flags, static_cast<DWORD>(OFN_EXPLORER | OFN_HIDEREADONLY | OFN_ENABLESIZING));
  EXPECT_EQ(ofn.nFilterIndex, 1u);
  EXPECT_STREQ(ofn.lpstrDefExt, L"htm");
  EXPECT_STREQ(ofn.lpstrTitle, L"title");
  EXPECT_EQ(std::wstring(ofn.lpstrFilter, 8), std::wstring(L"A\0*.a\0\0", 8));
  EXPECT_EQ(ofn.lpstrInitialDir, nullptr);
  EXPECT_STREQ(ofn.lpstrFile, L"");
}

TEST(FileDialogCall, SaveDialogProposesInputFileInAnyScript) {
  TSaveDialog dialog = MakeSaveDialog1();
  // お気に入り, and a character outside the Basic Multilingual Plane.
  dialog.InitialDir = "C:\\\xE3\x81\x8A\xE6\xB0\x97\xE3\x81\xAB\xE5\x85\xA5\xE3\x82\x8A";
  dialog.FileName = dialog.InitialDir + "\\\xF0\x9F\x93\x9A.htm";
  FileDialogCall call(dialog, nullptr, L"", L"");
  const OPENFILENAMEW& ofn = *call.get();
  EXPECT_EQ(ofn.Flags, static_cast<DWORD>(OFN_EXPLORER | OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY));
  EXPECT_STREQ(ofn.lpstrInitialDir, L"C:\\\u304A\u6C17\u306B\u5165\u308A");
  EXPECT_STREQ(ofn.lpstrFile, L"C:\\\u304A\u6C17\u306B\u5165\u308A\\\xD83D\xDCDA.htm");
  EXPECT_EQ(ofn.lpstrTitle, nullptr);
  EXPECT_GT(ofn.nMaxFile, dialog.FileName.size());
  EXPECT_EQ(call.FileName(), dialog.FileName);
}

// The error box's text: the pattern of the user's language (Japanese in the tests' Wine), the
// path as the user named it, the full stop where the core's rule puts it.
TEST(ErrorBoxWideText, FillsThePatternOfTheUsersLanguage) {
  const std::wstring zoe = L"C:\\\u6536\u85CF\u5939 \u2013 Zo\u00EB.htm";
  const std::string zoe_utf8 =
      "C:\\\xE6\x94\xB6\xE8\x97\x8F\xE5\xA4\xB9 \xE2\x80\x93 Zo\xC3\xAB.htm";
  const struct {
    std::shared_ptr<const Exception> error;
    TextId pattern;
    std::wstring argument;
    std::wstring end;
  } cases[] = {
      {std::make_shared<EFOpenError>(zoe_utf8), TextId::kOpenError, zoe, L"."},
      {std::make_shared<EFCreateError>(zoe_utf8), TextId::kCreateError, zoe, L"."},
      {std::make_shared<EWriteError>(), TextId::kWriteError, L"", L"."},
      {std::make_shared<EStringListError>(1), TextId::kListIndexError, L"1", L""},
      {std::make_shared<EFileDialogError>(12), TextId::kFileDialogError, L"12", L""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<unsigned>(c.pattern));
    std::wstring pattern = LoadText(c.pattern);
    const std::size_t hole = pattern.find(L'%');
    if (hole != std::wstring::npos) pattern.replace(hole, 2, c.argument);
    EXPECT_EQ(ErrorBoxWideText(*c.error), pattern + c.end);
  }
  // An error the tables lack shows its own text.
  EXPECT_EQ(ErrorBoxWideText(Exception("message")), L"message.");
  EXPECT_EQ(ErrorBoxWideText(Exception("")), L"");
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
