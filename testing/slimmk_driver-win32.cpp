// slimmk_driver: plays the user of the real Slimmk.exe. It starts the program, finds each
// dialog and message box as a person sees it (window class, caption, text, buttons), answers
// it, and then checks the exit status and the files. One scenario per run:
//   slimmk_driver SCENARIO PATH\TO\Slimmk.exe PATH\TO\favorites.htm [SCREENSHOT-FOLDER]
// The foreign-* scenarios run in any locale: they expect the texts of the user's language and
// use a file whose name the ANSI code page cannot hold.
// Exit status 0 when the scenario went as expected; otherwise every failed check is printed.
// With a screenshot folder, each dialog and box is saved as a .bmp when it appears.
#include <windows.h>
// The shortcut interfaces need windows.h before them.
#include <shlobj.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace slimmk {
namespace {

// What the user reads, as the program's Shift-JIS bytes.
// お気に入りファイルを開く
const char kOpenTitle[] =
    "\x82\xA8\x8B"
    "C\x82\xC9\x93\xFC\x82\xE8\x83t\x83@\x83"
    "C\x83\x8B\x82\xF0\x8AJ\x82\xAD";
// お気に入りファイルの保存
const char kSaveTitle[] =
    "\x82\xA8\x8B"
    "C\x82\xC9\x93\xFC\x82\xE8\x83t\x83@\x83"
    "C\x83\x8B\x82\xCC\x95\xDB\x91\xB6";
// 有効なエクスポートされたお気に入りファイルではありません。
const char kRejectionText[] =
    "\x97L\x8C\xF8\x82\xC8\x83G\x83N\x83X\x83|\x81[\x83g\x82\xB3\x82\xEA\x82\xBD\x82\xA8\x8B"
    "C"
    "\x82\xC9\x93\xFC\x82\xE8\x83t\x83@\x83"
    "C\x83\x8B\x82\xC5\x82\xCD\x82\xA0\x82\xE8\x82\xDC"
    "\x82\xB9\x82\xF1\x81"
    "B";
// アドレスをクリックしたときに新しいウィンドウで開くようにしますか？
const char kNewWindowText[] =
    "\x83"
    "A\x83h\x83\x8C\x83X\x82\xF0\x83N\x83\x8A\x83"
    "b\x83N\x82\xB5\x82\xBD\x82\xC6\x82\xAB"
    "\x82\xC9\x90V\x82\xB5\x82\xA2\x83"
    "E\x83"
    "B\x83\x93\x83h\x83"
    "E\x82\xC5\x8AJ\x82\xAD\x82"
    "\xE6\x82\xA4\x82\xC9\x82\xB5\x82\xDC\x82\xB7\x82\xA9\x81H";
// 処理が完了しました。 CR LF CR LF 保存しますか？
const char kSaveText[] =
    "\x8F\x88\x97\x9D\x82\xAA\x8A\xAE\x97\xB9\x82\xB5\x82\xDC\x82\xB5\x82\xBD\x81"
    "B\r\n\r\n"
    "\x95\xDB\x91\xB6\x82\xB5\x82\xDC\x82\xB7\x82\xA9\x81H";
// 質問
const char kQuestionCaption[] = "\x8E\xBF\x96\xE2";
// リストのインデックスが範囲を超えています (0)
const char kIndexZeroText[] =
    "\x83\x8A\x83X\x83g\x82\xCC\x83"
    "C\x83\x93\x83"
    "f\x83"
    "b\x83N\x83X\x82\xAA\x94\xCD\x88\xCD"
    "\x82\xF0\x92\xB4\x82\xA6\x82\xC4\x82\xA2\x82\xDC\x82\xB7 (0)";
// ファイル %s を作成できません.
const char kCreateErrorHead[] =
    "\x83t\x83@\x83"
    "C\x83\x8B ";
const char kCreateErrorTail[] =
    " \x82\xF0\x8D\xEC\x90\xAC\x82\xC5\x82\xAB\x82\xDC\x82\xB9\x82\xF1.";

const char kDialogClass[] = "#32770";
const char kMainWindowClass[] = "TForm1";
const char kApplicationClass[] = "TApplication";
constexpr DWORD kTimeoutMs = 30000;
// The file name box of the common file dialogs.
constexpr int kFileNameEdit = 0x480;   // edt1
constexpr int kFileNameCombo = 0x47C;  // cmb13

int g_failures = 0;
std::string g_screenshots;

void Fail(const std::string& what) {
  ++g_failures;
  std::printf("FAILED: %s\n", what.c_str());
  std::fflush(stdout);
}

void Note(const std::string& what) {
  std::printf("%s\n", what.c_str());
  std::fflush(stdout);
}

// Shift-JIS shown as hex escapes, so that a failure can be read on any terminal.
std::string Show(const std::string& bytes) {
  std::string out = "\"";
  for (unsigned char c : bytes) {
    if (c >= 0x20 && c < 0x7F && c != '\\') {
      out += static_cast<char>(c);
    } else {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02X", c);
      out += buf;
    }
  }
  return out + "\"";
}

void Expect(bool ok, const std::string& what) {
  if (!ok) Fail(what);
}

void ExpectEq(const std::string& actual, const std::string& expected, const std::string& what) {
  if (actual != expected) Fail(what + ": got " + Show(actual) + ", want " + Show(expected));
}

std::string ClassOf(HWND hwnd) {
  char buf[256] = {};
  GetClassNameA(hwnd, buf, sizeof buf);
  return buf;
}

// The text as the window's owner keeps it; asked with WM_GETTEXT, which the system carries
// across processes.
std::string TextOf(HWND hwnd) {
  LRESULT length = SendMessageA(hwnd, WM_GETTEXTLENGTH, 0, 0);
  std::string text(static_cast<std::size_t>(length) + 1, '\0');
  LRESULT got = SendMessageA(hwnd, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()));
  text.resize(static_cast<std::size_t>(got));
  return text;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

// ---- Screenshots --------------------------------------------------------------------------

void SaveScreenshot(HWND hwnd, const std::string& name) {
  if (g_screenshots.empty()) return;
  // Let the dialog finish drawing, also the file list that the file dialogs fill late.
  Sleep(1000);
  RedrawWindow(hwnd, nullptr, nullptr,
               RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN | RDW_FRAME);
  Sleep(500);
  RECT r;
  GetWindowRect(hwnd, &r);
  const int margin = 12;
  int screen_w = GetSystemMetrics(SM_CXSCREEN), screen_h = GetSystemMetrics(SM_CYSCREEN);
  // A dialog that the system placed partly off the screen is brought into view first: the
  // picture is of the dialog, not of where it landed.
  if (r.left < margin || r.top < margin || r.right > screen_w - margin ||
      r.bottom > screen_h - margin) {
    int w = r.right - r.left, h = r.bottom - r.top;
    SetWindowPos(hwnd, nullptr, (screen_w - w) / 2, (screen_h - h) / 2, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    Sleep(500);
    GetWindowRect(hwnd, &r);
  }
  int x = r.left - margin, y = r.top - margin;
  int w = r.right - r.left + 2 * margin, h = r.bottom - r.top + 2 * margin;
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = w;
  info.bmiHeader.biHeight = h;  // bottom-up, as a .bmp file stores it
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(memory, bitmap);
  BitBlt(memory, 0, 0, w, h, screen, x, y, SRCCOPY);
  GdiFlush();
  DWORD stride = ((w * 3 + 3) / 4) * 4;
  DWORD image = stride * h;
  BITMAPFILEHEADER file = {};
  file.bfType = 0x4D42;
  file.bfOffBits = sizeof file + sizeof info.bmiHeader;
  file.bfSize = file.bfOffBits + image;
  info.bmiHeader.biSizeImage = image;
  std::ofstream out(g_screenshots + "\\" + name + ".bmp", std::ios::binary);
  out.write(reinterpret_cast<const char*>(&file), sizeof file);
  out.write(reinterpret_cast<const char*>(&info.bmiHeader), sizeof info.bmiHeader);
  out.write(static_cast<const char*>(bits), image);
  SelectObject(memory, old);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
}

// ---- Finding what the program shows -------------------------------------------------------

struct Search {
  DWORD pid;
  std::function<bool(HWND)> match;
  HWND found = nullptr;
};

BOOL CALLBACK MatchTopLevel(HWND hwnd, LPARAM param) {
  auto* search = reinterpret_cast<Search*>(param);
  DWORD pid = 0;
  GetWindowThreadProcessId(hwnd, &pid);
  if (pid == search->pid && IsWindowVisible(hwnd) && search->match(hwnd)) {
    search->found = hwnd;
    return FALSE;
  }
  return TRUE;
}

HWND FindTopLevel(DWORD pid, const std::function<bool(HWND)>& match) {
  Search search{pid, match};
  EnumWindows(&MatchTopLevel, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

BOOL CALLBACK CollectChild(HWND child, LPARAM out) {
  reinterpret_cast<std::vector<HWND>*>(out)->push_back(child);
  return TRUE;
}

std::vector<HWND> Children(HWND parent) {
  std::vector<HWND> out;
  EnumChildWindows(parent, &CollectChild, reinterpret_cast<LPARAM>(&out));
  return out;
}

class Program {
 public:
  // Started in `folder`, as from a shortcut there.
  Program(const std::string& exe, const std::string& folder, const std::string& argument_text,
          WORD show = SW_SHOWNORMAL) {
    std::string command_line = "\"" + exe + "\"" + argument_text;
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = show;
    std::vector<char> buf(command_line.begin(), command_line.end());
    buf.push_back('\0');
    if (!CreateProcessA(exe.c_str(), buf.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        folder.c_str(), &startup, &info_)) {
      Fail("cannot start " + exe);
      info_ = {};
    }
    Note("started: " + command_line);
  }
  ~Program() {
    if (info_.hProcess) {
      if (WaitForSingleObject(info_.hProcess, 0) == WAIT_TIMEOUT) {
        TerminateProcess(info_.hProcess, 99);
      }
      CloseHandle(info_.hProcess);
      CloseHandle(info_.hThread);
    }
  }

  DWORD pid() const { return info_.dwProcessId; }

  // Waits for a visible window of the program that `match` accepts; nullptr after the
  // timeout or when the program has ended.
  HWND WaitFor(const std::string& what, const std::function<bool(HWND)>& match,
               DWORD timeout = kTimeoutMs) {
    DWORD start = GetTickCount();
    while (GetTickCount() - start < timeout) {
      if (HWND hwnd = FindTopLevel(pid(), match)) return hwnd;
      if (WaitForSingleObject(info_.hProcess, 50) == WAIT_OBJECT_0) {
        if (HWND hwnd = FindTopLevel(pid(), match)) return hwnd;
        Fail("program ended while waiting for " + what);
        return nullptr;
      }
    }
    Fail("timed out waiting for " + what);
    return nullptr;
  }

  // The box or dialog with this caption (any caption for nullopt).
  HWND WaitForDialog(const std::string& what, std::optional<std::string> caption) {
    return WaitFor(what, [&](HWND hwnd) {
      return ClassOf(hwnd) == kDialogClass && (!caption || TextOf(hwnd) == *caption);
    });
  }

  bool NoDialogFor(DWORD ms) {
    DWORD start = GetTickCount();
    while (GetTickCount() - start < ms) {
      if (FindTopLevel(pid(), [](HWND h) { return ClassOf(h) == kDialogClass; })) return false;
      Sleep(50);
    }
    return true;
  }

  // The exit status, once the program has ended by itself.
  std::optional<DWORD> WaitForExit() {
    if (WaitForSingleObject(info_.hProcess, kTimeoutMs) != WAIT_OBJECT_0) {
      Fail("program did not end");
      return std::nullopt;
    }
    DWORD code = 0;
    GetExitCodeProcess(info_.hProcess, &code);
    return code;
  }

  void ExpectExit(DWORD expected) {
    if (std::optional<DWORD> code = WaitForExit()) {
      Expect(*code == expected,
             "exit status " + std::to_string(*code) + ", want " + std::to_string(expected));
    }
  }

 private:
  PROCESS_INFORMATION info_ = {};
};

// The save dialog's own overwrite confirmation: a box owned by the dialog. For either kind of
// program (ANSI or wide command line).
template <class AnyProgram>
HWND WaitForConfirmation(AnyProgram& program, HWND dialog,
                         const std::string& what = "overwrite confirmation") {
  return program.WaitFor(what, [dialog](HWND h) {
    return ClassOf(h) == kDialogClass && GetWindow(h, GW_OWNER) == dialog;
  });
}

// A message box as the user reads it: its text and which buttons it offers.
struct Box {
  HWND hwnd = nullptr;
  std::string caption;
  std::string text;
  std::string owner_class;
  bool ok = false, yes = false, no = false, cancel = false;
  bool icon = false;
};

Box ReadBox(HWND hwnd) {
  Box box;
  box.hwnd = hwnd;
  box.caption = TextOf(hwnd);
  HWND owner = GetWindow(hwnd, GW_OWNER);
  box.owner_class = owner ? ClassOf(owner) : "";
  for (HWND child : Children(hwnd)) {
    std::string cls = ClassOf(child);
    if (cls == "Static") {
      LONG style = GetWindowLongA(child, GWL_STYLE);
      if ((style & SS_TYPEMASK) == SS_ICON) {
        box.icon = box.icon || SendMessageA(child, STM_GETICON, 0, 0) != 0;
      } else {
        std::string text = TextOf(child);
        if (text.size() > box.text.size()) box.text = text;
      }
    }
  }
  auto shown = [&](int id) {
    HWND button = GetDlgItem(hwnd, id);
    return button && IsWindowVisible(button);
  };
  box.ok = shown(IDOK);
  box.yes = shown(IDYES);
  box.no = shown(IDNO);
  box.cancel = shown(IDCANCEL);
  return box;
}

void Press(HWND dialog, int id) {
  HWND button = GetDlgItem(dialog, id);
  PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(button));
}

// Presses a button and waits until the box has gone.
void Answer(HWND dialog, int id) {
  Press(dialog, id);
  DWORD start = GetTickCount();
  while (IsWindow(dialog) && IsWindowVisible(dialog) && GetTickCount() - start < kTimeoutMs) {
    Sleep(50);
  }
  if (IsWindow(dialog) && IsWindowVisible(dialog)) Fail("box did not close");
}

void ExpectQuestion(const Box& box, const std::string& text, const char* owner_class) {
  ExpectEq(box.caption, kQuestionCaption, "question caption");
  ExpectEq(box.text, text, "question text");
  Expect(box.yes && box.no && !box.ok && !box.cancel, "question offers Yes and No only");
  Expect(box.icon, "question shows an icon");
  ExpectEq(box.owner_class, owner_class, "question owner");
}

HWND FileNameBox(HWND dialog) {
  if (HWND edit = GetDlgItem(dialog, kFileNameEdit)) return edit;
  if (HWND combo = GetDlgItem(dialog, kFileNameCombo)) {
    if (HWND edit = FindWindowExA(combo, nullptr, "Edit", nullptr)) return edit;
    return combo;
  }
  return nullptr;
}

// The file dialog with its title; checks what it proposes and types `file_name` (when given).
HWND FileDialog(Program& program, const char* title, const std::string& shot,
                const std::optional<std::string>& proposed = std::nullopt) {
  HWND dialog = program.WaitForDialog("file dialog", std::string(title));
  if (!dialog) return nullptr;
  ExpectEq(ClassOf(GetWindow(dialog, GW_OWNER)), kApplicationClass, "file dialog owner");
  HWND name = FileNameBox(dialog);
  Expect(name != nullptr, "file dialog has a file name box");
  // The dialog may show the proposed path whole or, having gone to its folder, by name only.
  if (name && proposed) {
    std::string shown = TextOf(name);
    std::string base = proposed->substr(proposed->find_last_of('\\') + 1);
    if (shown != *proposed && shown != base) {
      Fail("proposed file name: got " + Show(shown) + ", want " + Show(*proposed));
    }
  }
  SaveScreenshot(dialog, shot);
  return dialog;
}

void TypeFileName(HWND dialog, const std::string& path) {
  HWND name = FileNameBox(dialog);
  if (!name) return;
  SendMessageA(name, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(path.c_str()));
}

// ---- The page as saved ---------------------------------------------------------------------

std::vector<std::string> CrLfLines(const std::string& bytes, bool* all_crlf) {
  std::vector<std::string> lines;
  *all_crlf = bytes.size() >= 2 && bytes.compare(bytes.size() - 2, 2, "\r\n") == 0;
  std::size_t start = 0;
  while (start < bytes.size()) {
    std::size_t end = bytes.find("\r\n", start);
    if (end == std::string::npos) {
      *all_crlf = false;
      end = bytes.size();
    }
    std::string line = bytes.substr(start, end - start);
    if (line.find_first_of("\r\n") != std::string::npos) *all_crlf = false;
    lines.push_back(line);
    start = end + 2;
  }
  return lines;
}

bool LooksLikeTimestamp(const std::string& line) {
  const std::string head = "Last Modified: ";
  if (line.size() != head.size() + 19 || line.compare(0, head.size(), head) != 0) return false;
  const char* shape = "dddd/dd/dd dd:dd:dd";
  for (std::size_t i = 0; i < 19; ++i) {
    char c = line[head.size() + i];
    if (shape[i] == 'd' ? (c < '0' || c > '9') : c != shape[i]) return false;
  }
  return true;
}

void ExpectReducedPage(const std::string& path, bool new_window) {
  std::string bytes = ReadFile(path);
  bool all_crlf = false;
  std::vector<std::string> lines = CrLfLines(bytes, &all_crlf);
  Expect(all_crlf, "every line of the page ends in CR LF");
  if (lines.size() < 10) {
    Fail("page too short: " + Show(bytes.substr(0, 200)));
    return;
  }
  // The version comes from the program's own version record.
  ExpectEq(lines[0], "<!-- Reduced by Slimmark v0.5 -->", "credit comment");
  Expect(bytes.find("ADD_DATE") == std::string::npos, "dates cut out");
  Expect(bytes.find("<DL>") == std::string::npos, "lists rewritten");
  bool has_target =
      bytes.find("TARGET=") != std::string::npos || bytes.find("target=") != std::string::npos;
  Expect(has_target == new_window,
         new_window ? "links open in a new window" : "links keep their window");
  // The footer ends: time stamp, then the font's end.
  const std::string& stamp = lines[lines.size() - 2];
  Expect(LooksLikeTimestamp(stamp), "time stamp line: " + Show(stamp));
  ExpectEq(lines.back(), "</FONT>", "last line");
  Expect(lines[lines.size() - 4].find("Slimmark v0.5</A>") != std::string::npos,
         "credit link carries the version: " + Show(lines[lines.size() - 4]));
}

// ---- Scenarios -----------------------------------------------------------------------------

struct Setup {
  std::string exe;
  std::string sample;     // an exported favorites file
  std::string folder;     // a fresh folder whose name has a space
  bool exe_utf8 = false;  // the program's path is UTF-8, not in the ANSI code page
};

std::string Copy(const Setup& s, const std::string& name) {
  std::string path = s.folder + "\\" + name;
  WriteFile(path, ReadFile(s.sample));
  return path;
}

// The program's own windows, as the form description and the application make them: the main
// window without border or size at its place, owned by the application window, which carries
// the title of the task-bar entry.
void ExpectWindows(HWND main_window) {
  if (!main_window) return;
  ExpectEq(TextOf(main_window), "Slimmark", "main window caption");
  LONG style = GetWindowLongA(main_window, GWL_STYLE);
  Expect((style & WS_POPUP) && !(style & (WS_CAPTION | WS_THICKFRAME | WS_BORDER)),
         "main window has no border");
  RECT r;
  GetWindowRect(main_window, &r);
  Expect(r.left == 258 && r.top == 113 && r.right == r.left && r.bottom == r.top,
         "main window at 258,113 with no size: " + std::to_string(r.left) + "," +
             std::to_string(r.top) + " " + std::to_string(r.right - r.left) + "x" +
             std::to_string(r.bottom - r.top));
  HWND application = GetWindow(main_window, GW_OWNER);
  ExpectEq(application ? ClassOf(application) : "", kApplicationClass, "main window owner");
  if (!application) return;
  ExpectEq(TextOf(application), "Slimmark", "application title");
  Expect(IsWindowVisible(application), "task-bar entry shown");
  // The icon is not checked here: Wine answers WM_GETICON from another process with none.
  // The application window's own test checks it.
}

// A quoted path with spaces; Yes to both questions; the save dialog proposes the input, which
// is accepted with the overwrite confirmation.
void SaveOverInput(const Setup& s) {
  std::string input = Copy(s, "my favorites.htm");
  Program program(s.exe, s.folder, " \"" + input + "\" ignored-second.htm");
  if (HWND q = program.WaitForDialog("new-window question", std::string(kQuestionCaption))) {
    Box box = ReadBox(q);
    ExpectQuestion(box, kNewWindowText, kMainWindowClass);
    ExpectWindows(GetWindow(q, GW_OWNER));
    SaveScreenshot(q, "new-window-question");
    Answer(q, IDYES);
  }
  if (HWND q = program.WaitForDialog("save question", std::string(kQuestionCaption))) {
    Box box = ReadBox(q);
    ExpectQuestion(box, kSaveText, kApplicationClass);
    SaveScreenshot(q, "save-question");
    Answer(q, IDYES);
  }
  if (HWND dialog = FileDialog(program, kSaveTitle, "save-dialog", input)) {
    Press(dialog, IDOK);
    HWND confirm = WaitForConfirmation(program, dialog);
    if (confirm) {
      Box box = ReadBox(confirm);
      Expect(box.yes && box.no, "overwrite confirmation asks Yes or No");
      SaveScreenshot(confirm, "overwrite-confirmation");
      Answer(confirm, IDYES);
    }
  }
  program.ExpectExit(0);
  ExpectReducedPage(input, true);
}

// No argument: the open dialog; cancelling it ends the program, nothing else shown.
void OpenCancelled(const Setup& s) {
  std::string input = Copy(s, "fav.htm");
  std::string before = ReadFile(input);
  Program program(s.exe, s.folder, "");
  if (HWND dialog = FileDialog(program, kOpenTitle, "open-dialog", std::string())) {
    Answer(dialog, IDCANCEL);
  }
  program.ExpectExit(0);
  ExpectEq(ReadFile(input), before, "input untouched");
}

// A name typed into the open dialog for a file without the marker: the rejection box.
void Rejected(const Setup& s) {
  std::string input = s.folder + "\\notes.htm";
  const std::string content = "<HTML>\r\n<BODY>no favorites here</BODY>\r\n</HTML>\r\n";
  WriteFile(input, content);
  Program program(s.exe, s.folder, "");
  if (HWND dialog = FileDialog(program, kOpenTitle, "open-dialog-typed")) {
    TypeFileName(dialog, input);
    Answer(dialog, IDOK);
  }
  if (HWND b = program.WaitForDialog("rejection box", std::nullopt)) {
    Box box = ReadBox(b);
    ExpectEq(box.text, kRejectionText, "rejection text");
    Expect(box.ok && !box.yes && !box.no && !box.cancel, "rejection offers OK only");
    Expect(box.icon, "rejection shows an icon");
    ExpectEq(box.owner_class, kMainWindowClass, "rejection owner");
    SaveScreenshot(b, "rejection-box");
    Answer(b, IDOK);
  }
  program.ExpectExit(0);
  ExpectEq(ReadFile(input), content, "rejected file untouched");
}

// No to the new-window question still asks about saving; No to that writes nothing.
void NoAndNo(const Setup& s) {
  std::string input = Copy(s, "fav.htm");
  std::string before = ReadFile(input);
  Program program(s.exe, s.folder, " \"" + input + "\"");
  if (HWND q = program.WaitForDialog("new-window question", std::string(kQuestionCaption))) {
    ExpectQuestion(ReadBox(q), kNewWindowText, kMainWindowClass);
    Answer(q, IDNO);
  }
  if (HWND q = program.WaitForDialog("save question", std::string(kQuestionCaption))) {
    ExpectQuestion(ReadBox(q), kSaveText, kApplicationClass);
    Answer(q, IDNO);
  }
  Expect(program.NoDialogFor(1000), "nothing shown after No to saving");
  program.ExpectExit(0);
  ExpectEq(ReadFile(input), before, "input untouched");
}

// No to the new-window question, then a new name typed into the save dialog; the default
// extension is added.
void SaveAsNewName(const Setup& s) {
  std::string input = Copy(s, "fav.htm");
  std::string before = ReadFile(input);
  Program program(s.exe, s.folder, " \"" + input + "\"");
  if (HWND q = program.WaitForDialog("new-window question", std::string(kQuestionCaption))) {
    Answer(q, IDNO);
  }
  if (HWND q = program.WaitForDialog("save question", std::string(kQuestionCaption))) {
    Answer(q, IDYES);
  }
  if (HWND dialog = FileDialog(program, kSaveTitle, "save-dialog-new-name", input)) {
    TypeFileName(dialog, s.folder + "\\reduced");
    Answer(dialog, IDOK);
  }
  program.ExpectExit(0);
  ExpectReducedPage(s.folder + "\\reduced.htm", false);
  ExpectEq(ReadFile(input), before, "input untouched");
}

// An empty file: reading its line 0 fails on index 0; the error box, then the program ends by
// itself with status 1. (A marked file too short for the classic head is no classic export: the
// tolerant reader converts it.)
void ErrorBox(const Setup& s) {
  std::string input = s.folder + "\\empty.htm";
  WriteFile(input, "");
  Program program(s.exe, s.folder, " \"" + input + "\"");
  if (HWND b = program.WaitForDialog("error box", std::string("Slimmark"))) {
    Box box = ReadBox(b);
    ExpectEq(box.text, kIndexZeroText, "error text ends in \")\"");
    Expect(box.ok && !box.yes && !box.no, "error box offers OK only");
    Expect(box.icon, "error box shows an icon");
    ExpectEq(box.owner_class, kApplicationClass, "error box owner");
    SaveScreenshot(b, "error-box");
    Answer(b, IDOK);
  }
  program.ExpectExit(1);
}

// The source tree, two folders above the sample export.
std::string SourceRoot(const Setup& s) {
  return s.sample.substr(0, s.sample.rfind('\\', s.sample.rfind('\\') - 1));
}

// Checks the page against the expected page of the terminal program, whose time stamp is
// masked.
void ExpectExpectedPage(std::string page, const std::string& expected_path,
                        const std::string& what) {
  const std::string head = "Last Modified: ";
  const std::size_t at = page.find(head);
  if (at == std::string::npos || !LooksLikeTimestamp(page.substr(at, head.size() + 19))) {
    Fail("no time stamp in " + what + ": " + Show(page.substr(0, 200)));
    return;
  }
  page.replace(at + head.size(), 19, "yyyy/mm/dd hh:nn:ss");
  ExpectEq(page, ReadFile(expected_path), what);
}

// An export of Chrome's layout in UTF-8: the page of the tolerant reader, in UTF-8, as the
// terminal program makes it (the expected page beside the sample, its time stamp masked).
void Utf8Export(const Setup& s) {
  const std::string root = SourceRoot(s);
  std::string input = s.folder + "\\chrome.htm";
  WriteFile(input, ReadFile(root + "\\samples\\exports\\chrome.htm"));
  Program program(s.exe, s.folder, " \"" + input + "\"");
  if (HWND q = program.WaitForDialog("new-window question", std::string(kQuestionCaption))) {
    Answer(q, IDYES);
  }
  if (HWND q = program.WaitForDialog("save question", std::string(kQuestionCaption))) {
    Answer(q, IDYES);
  }
  if (HWND dialog = FileDialog(program, kSaveTitle, "save-dialog-utf8", input)) {
    TypeFileName(dialog, s.folder + "\\page.htm");
    Answer(dialog, IDOK);
  }
  program.ExpectExit(0);
  ExpectExpectedPage(ReadFile(s.folder + "\\page.htm"),
                     root + "\\testing\\data\\exports\\chrome.new-window.htm",
                     "the page of the UTF-8 export");
}

// Saving over a read-only file: the create error, and the file stays as it was.
void ReadOnlyTarget(const Setup& s) {
  std::string input = Copy(s, "fav.htm");
  std::string before = ReadFile(input);
  SetFileAttributesA(input.c_str(), FILE_ATTRIBUTE_READONLY);
  Program program(s.exe, s.folder, " \"" + input + "\"");
  if (HWND q = program.WaitForDialog("new-window question", std::string(kQuestionCaption))) {
    Answer(q, IDYES);
  }
  if (HWND q = program.WaitForDialog("save question", std::string(kQuestionCaption))) {
    Answer(q, IDYES);
  }
  if (HWND dialog = FileDialog(program, kSaveTitle, "save-dialog-read-only", input)) {
    Press(dialog, IDOK);
    if (HWND confirm = WaitForConfirmation(program, dialog)) {
      Answer(confirm, IDYES);
    }
  }
  if (HWND b = program.WaitForDialog("error box", std::string("Slimmark"))) {
    ExpectEq(ReadBox(b).text, kCreateErrorHead + input + kCreateErrorTail, "create error text");
    Answer(b, IDOK);
  }
  program.ExpectExit(1);
  SetFileAttributesA(input.c_str(), FILE_ATTRIBUTE_NORMAL);
  ExpectEq(ReadFile(input), before, "read-only file untouched");
}

// The input named relative to the current folder, after the save dialog was last used in
// another folder: the dialog still starts at the input and proposes it, and accepting it
// overwrites the input after the confirmation; nothing lands in the folder used last.
void RelativeInput(const Setup& s) {
  const std::string elsewhere = s.folder + "\\elsewhere";
  CreateDirectoryA(elsewhere.c_str(), nullptr);
  const std::string input = Copy(s, "fav.htm");
  {
    // A first run saves under another folder, which the system's dialog remembers.
    Program first(s.exe, s.folder, " \"" + input + "\"");
    if (HWND q = first.WaitForDialog("new-window question", std::string(kQuestionCaption))) {
      Answer(q, IDNO);
    }
    if (HWND q = first.WaitForDialog("save question", std::string(kQuestionCaption))) {
      Answer(q, IDYES);
    }
    if (HWND dialog = FileDialog(first, kSaveTitle, "save-dialog-elsewhere", input)) {
      TypeFileName(dialog, elsewhere + "\\other.htm");
      Answer(dialog, IDOK);
    }
    first.ExpectExit(0);
  }
  Program program(s.exe, s.folder, " fav.htm");
  if (HWND q = program.WaitForDialog("new-window question", std::string(kQuestionCaption))) {
    Answer(q, IDYES);
  }
  if (HWND q = program.WaitForDialog("save question", std::string(kQuestionCaption))) {
    Answer(q, IDYES);
  }
  if (HWND dialog = FileDialog(program, kSaveTitle, "save-dialog-relative", input)) {
    Press(dialog, IDOK);
    if (HWND confirm =
            WaitForConfirmation(program, dialog, "overwrite confirmation of the input")) {
      Answer(confirm, IDYES);
    }
  }
  program.ExpectExit(0);
  ExpectReducedPage(input, true);
  const std::string stray = elsewhere + "\\fav.htm";
  Expect(GetFileAttributesA(stray.c_str()) == INVALID_FILE_ATTRIBUTES,
         "nothing saved in the folder the dialog used last");
  DeleteFileA(stray.c_str());
  DeleteFileA((elsewhere + "\\other.htm").c_str());
  RemoveDirectoryA(elsewhere.c_str());
}

// Started minimized without activation: nothing happens until the user restores the program
// from its task-bar entry.
void StartedMinimized(const Setup& s) {
  Program program(s.exe, s.folder, "", SW_SHOWMINNOACTIVE);
  HWND entry =
      program.WaitFor("task-bar entry", [](HWND h) { return ClassOf(h) == kApplicationClass; });
  if (!entry) return;
  ExpectEq(TextOf(entry), "Slimmark", "task-bar entry text");
  Expect(program.NoDialogFor(2000), "no dialog while minimized");
  Expect(IsIconic(entry), "minimized to the task bar");
  ShowWindow(entry, SW_RESTORE);
  if (HWND dialog = FileDialog(program, kOpenTitle, "open-dialog-after-restore")) {
    Answer(dialog, IDCANCEL);
  }
  program.ExpectExit(0);
}

// Started maximized: the conversion runs at once, as on a normal start (unlike a minimized
// start, nothing waits). The request itself leaves nothing to see: every end of the conversion
// closes the window before it would be put on the screen.
void StartedMaximized(const Setup& s) {
  Program program(s.exe, s.folder, "", SW_SHOWMAXIMIZED);
  if (HWND dialog = FileDialog(program, kOpenTitle, "open-dialog-maximized")) {
    Answer(dialog, IDCANCEL);
  }
  program.ExpectExit(0);
}

// ---- Any code page, any file name ----------------------------------------------------------
// The same program on a Windows of another language: the texts are read back as UTF-16 and
// compared with those of the user's language, and the file is one whose name the ANSI code
// page cannot hold.

// The texts of one language, as the user reads them.
struct Language {
  std::wstring open_title, save_title, question, new_window, save, create_head, create_tail;
  std::string tidy_title;  // the title of a page of another layout, UTF-8
  std::wstring rejection;  // the box for a file that is no export
  // The open dialog's file types, as its list shows them.
  std::vector<std::wstring> file_types;
  // The error box for Firefox's database, which the Windows program cannot read.
  std::wstring no_database;
};

const Language kJapanese = {
    // お気に入りファイルを開く, お気に入りファイルの保存, 質問
    L"\u304A\u6C17\u306B\u5165\u308A\u30D5\u30A1\u30A4\u30EB\u3092\u958B\u304F",
    L"\u304A\u6C17\u306B\u5165\u308A\u30D5\u30A1\u30A4\u30EB\u306E\u4FDD\u5B58",
    L"\u8CEA\u554F",
    // アドレスをクリックしたときに新しいウィンドウで開くようにしますか？
    L"\u30A2\u30C9\u30EC\u30B9\u3092\u30AF\u30EA\u30C3\u30AF\u3057\u305F\u3068\u304D\u306B\u65B0"
    L"\u3057\u3044\u30A6\u30A3\u30F3\u30C9\u30A6\u3067\u958B\u304F\u3088\u3046\u306B\u3057\u307E"
    L"\u3059\u304B\uFF1F",
    // 処理が完了しました。 CR LF CR LF 保存しますか？
    L"\u51E6\u7406\u304C\u5B8C\u4E86\u3057\u307E\u3057\u305F\u3002\r\n\r\n\u4FDD\u5B58\u3057\u307E"
    L"\u3059\u304B\uFF1F",
    // ファイル %s を作成できません.
    L"\u30D5\u30A1\u30A4\u30EB ",
    L" \u3092\u4F5C\u6210\u3067\u304D\u307E\u305B\u3093.",
    "\xE3\x81\x8A\xE6\xB0\x97\xE3\x81\xAB\xE5\x85\xA5\xE3\x82\x8A",  // お気に入り
    // 有効なエクスポートされたお気に入りファイルではありません。
    L"\u6709\u52B9\u306A\u30A8\u30AF\u30B9\u30DD\u30FC\u30C8\u3055\u308C\u305F\u304A\u6C17"
    L"\u306B\u5165\u308A\u30D5\u30A1\u30A4\u30EB\u3067\u306F\u3042\u308A\u307E\u305B\u3093"
    L"\u3002",
    // 全てのファイル, ブラウザのブックマーク ファイル
    {L"HTML File (*.htm;*.html)", L"\u5168\u3066\u306E\u30D5\u30A1\u30A4\u30EB (*.*)",
     L"\u30D6\u30E9\u30A6\u30B6\u306E\u30D6\u30C3\u30AF\u30DE\u30FC\u30AF \u30D5\u30A1\u30A4\u30EB "
     L"(Bookmarks;*.json;*.jsonlz4;places.sqlite)"},
    // places.sqlite は Firefox のブックマークのデータベースで、このプログラムでは読み込めません。
    // Firefox でライブラリ (Ctrl+Shift+O) を開き、[インポートとバックアップ] の [ブックマークを
    // HTML としてエクスポート] か [バックアップ] で保存したファイルを開いてください.
    L"places.sqlite \u306F Firefox \u306E\u30D6\u30C3\u30AF\u30DE\u30FC\u30AF\u306E\u30C7\u30FC"
    L"\u30BF\u30D9\u30FC\u30B9\u3067\u3001\u3053\u306E\u30D7\u30ED\u30B0\u30E9\u30E0\u3067\u306F"
    L"\u8AAD\u307F\u8FBC\u3081\u307E\u305B\u3093\u3002Firefox \u3067\u30E9\u30A4\u30D6\u30E9"
    L"\u30EA (Ctrl+Shift+O) \u3092\u958B\u304D\u3001[\u30A4\u30F3\u30DD\u30FC\u30C8\u3068\u30D0"
    L"\u30C3\u30AF\u30A2\u30C3\u30D7] \u306E [\u30D6\u30C3\u30AF\u30DE\u30FC\u30AF\u3092 HTML "
    L"\u3068\u3057\u3066\u30A8\u30AF\u30B9\u30DD\u30FC\u30C8] \u304B [\u30D0\u30C3\u30AF\u30A2"
    L"\u30C3\u30D7] \u3067\u4FDD\u5B58\u3057\u305F\u30D5\u30A1\u30A4\u30EB\u3092\u958B\u3044"
    L"\u3066\u304F\u3060\u3055\u3044.",
};

const Language kEnglish = {
    L"Open favorites file",
    L"Save favorites file",
    L"Question",
    L"Open links in a new window when they are clicked?",
    L"Done.\r\n\r\nSave the page?",
    L"Cannot create file ",
    L".",
    "Favorites",
    L"This is not a valid exported favorites file.",
    {L"HTML File (*.htm;*.html)", L"All Files (*.*)",
     L"Browser bookmark files (Bookmarks;*.json;*.jsonlz4;places.sqlite)"},
    L"This is Firefox's bookmark database (places.sqlite), which this build cannot read. In "
    L"Firefox, open the Library (Ctrl+Shift+O), choose Import and Backup, then Export Bookmarks "
    L"to HTML or Backup, and open the file it saves.",
};

// Japanese where the user interface is Japanese, English everywhere else.
const Language& UsersLanguage() {
  Note("code page " + std::to_string(GetACP()) + ", user interface language " +
       std::to_string(GetUserDefaultUILanguage()));
  return PRIMARYLANGID(GetUserDefaultUILanguage()) == LANG_JAPANESE ? kJapanese : kEnglish;
}

// A name the code page cannot hold, for each code page the tests run in.
std::wstring ForeignName() {
  switch (GetACP()) {
    case 932:
      return L"Lesezeichen f\u00FCr J\u00FCrgen.htm";
    case 936:
      return L"\u6536\u85CF\u5939 \u2013 Zo\u00EB.htm";  // 收藏夹 – Zoë
    default:
      return L"\u304A\u6C17\u306B\u5165\u308A.htm";  // お気に入り
  }
}

std::wstring Wide(const std::string& text, UINT code_page = CP_ACP) {
  int n = MultiByteToWideChar(code_page, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(code_page, 0, text.data(), static_cast<int>(text.size()), wide.data(), n);
  return wide;
}

std::string Utf8(const std::wstring& wide) {
  int n = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0,
                              nullptr, nullptr);
  std::string out(static_cast<std::size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), out.data(), n,
                      nullptr, nullptr);
  return out;
}

// UTF-16 shown as ASCII with \u escapes.
std::string ShowWide(const std::wstring& text) {
  std::string out = "\"";
  for (wchar_t c : text) {
    if (c >= 0x20 && c < 0x7F && c != L'\\') {
      out += static_cast<char>(c);
    } else {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04X", static_cast<unsigned>(c));
      out += buf;
    }
  }
  return out + "\"";
}

void ExpectWideEq(const std::wstring& actual, const std::wstring& expected,
                  const std::string& what) {
  if (actual != expected) {
    Fail(what + ": got " + ShowWide(actual) + ", want " + ShowWide(expected));
  }
}

std::wstring WideTextOf(HWND hwnd) {
  LRESULT length = SendMessageW(hwnd, WM_GETTEXTLENGTH, 0, 0);
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  LRESULT got = SendMessageW(hwnd, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()));
  text.resize(static_cast<std::size_t>(got));
  return text;
}

std::string ReadWideFile(const std::wstring& path) {
  HANDLE file =
      CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return "<no file>";
  std::string bytes;
  char buf[65536];
  DWORD n = 0;
  while (::ReadFile(file, buf, sizeof buf, &n, nullptr) && n > 0) bytes.append(buf, n);
  CloseHandle(file);
  return bytes;
}

void WriteWideFile(const std::wstring& path, const std::string& bytes) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  DWORD n = 0;
  if (file == INVALID_HANDLE_VALUE ||
      !::WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &n, nullptr)) {
    Fail("cannot write " + Utf8(path));
  }
  if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
}

// The Unicode program started with a Unicode command line.
HANDLE StartWide(const Setup& s, const std::wstring& arguments, DWORD* pid) {
  const std::wstring exe = Wide(s.exe, s.exe_utf8 ? CP_UTF8 : CP_ACP);
  std::wstring command_line = L"\"" + exe + L"\"" + arguments;
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info = {};
  std::vector<wchar_t> buf(command_line.begin(), command_line.end());
  buf.push_back(L'\0');
  if (!CreateProcessW(exe.c_str(), buf.data(), nullptr, nullptr, FALSE, 0, nullptr,
                      Wide(s.folder).c_str(), &startup, &info)) {
    Fail("cannot start " + s.exe);
    return nullptr;
  }
  Note("started: " + Utf8(command_line));
  CloseHandle(info.hThread);
  *pid = info.dwProcessId;
  return info.hProcess;
}

// A started program, found and answered by the wide texts of its windows.
class WideProgram {
 public:
  WideProgram(const Setup& s, const std::wstring& arguments)
      : process_(StartWide(s, arguments, &pid_)) {}
  // A program the system started for the driver.
  explicit WideProgram(HANDLE process)
      : pid_(process ? GetProcessId(process) : 0), process_(process) {}
  ~WideProgram() {
    if (!process_) return;
    if (WaitForSingleObject(process_, 0) == WAIT_TIMEOUT) TerminateProcess(process_, 99);
    CloseHandle(process_);
  }

  HWND WaitFor(const std::string& what, const std::function<bool(HWND)>& match) {
    if (!process_) return nullptr;
    DWORD start = GetTickCount();
    while (GetTickCount() - start < kTimeoutMs) {
      if (HWND hwnd = FindTopLevel(pid_, match)) return hwnd;
      if (WaitForSingleObject(process_, 50) == WAIT_OBJECT_0) {
        if (HWND hwnd = FindTopLevel(pid_, match)) return hwnd;
        Fail("program ended while waiting for " + what);
        return nullptr;
      }
    }
    Fail("timed out waiting for " + what);
    return nullptr;
  }

  HWND WaitForDialog(const std::string& what, const std::wstring& caption) {
    return WaitFor(what,
                   [&](HWND h) { return ClassOf(h) == kDialogClass && WideTextOf(h) == caption; });
  }

  void ExpectExit(DWORD expected) {
    if (!process_) return;
    if (WaitForSingleObject(process_, kTimeoutMs) != WAIT_OBJECT_0) {
      Fail("program did not end");
      return;
    }
    DWORD code = 0;
    GetExitCodeProcess(process_, &code);
    Expect(code == expected,
           "exit status " + std::to_string(code) + ", want " + std::to_string(expected));
  }

  DWORD pid() const { return pid_; }

 private:
  DWORD pid_ = 0;
  HANDLE process_;
};

// The longest static text of a box, as UTF-16.
std::wstring WideBoxText(HWND box) {
  std::wstring text;
  for (HWND child : Children(box)) {
    if (ClassOf(child) != "Static") continue;
    if ((GetWindowLongW(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON) continue;
    std::wstring t = WideTextOf(child);
    if (t.size() > text.size()) text = t;
  }
  return text;
}

// Answers both questions, checking their texts in the user's language.
void AnswerQuestions(WideProgram& program, const Language& language, int new_window) {
  if (HWND q = program.WaitForDialog("new-window question", language.question)) {
    ExpectWideEq(WideBoxText(q), language.new_window, "new-window question text");
    SaveScreenshot(q, "new-window-question");
    Answer(q, new_window);
  }
  if (HWND q = program.WaitForDialog("save question", language.question)) {
    ExpectWideEq(WideBoxText(q), language.save, "save question text");
    SaveScreenshot(q, "save-question");
    Answer(q, IDYES);
  }
}

// The save dialog, checking that it proposes `proposed`, whole or by name in its folder.
HWND WideSaveDialog(WideProgram& program, const Language& language, const std::wstring& proposed,
                    const std::string& shot) {
  HWND dialog = program.WaitForDialog("save dialog", language.save_title);
  if (!dialog) return nullptr;
  HWND name = FileNameBox(dialog);
  if (!name) {
    Fail("save dialog has a file name box");
    return dialog;
  }
  const std::wstring shown = WideTextOf(name);
  const std::wstring base = proposed.substr(proposed.find_last_of(L'\\') + 1);
  if (shown != proposed && shown != base) {
    Fail("proposed file name: got " + ShowWide(shown) + ", want " + ShowWide(proposed));
  }
  SaveScreenshot(dialog, shot);
  return dialog;
}

void TypeWideFileName(HWND dialog, const std::wstring& path) {
  if (HWND name = FileNameBox(dialog)) {
    SendMessageW(name, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(path.c_str()));
  }
}

// A box that tells and offers OK only: its text in the user's language, then OK.
void ReadAndCloseOkBox(HWND b, const std::wstring& text, const std::string& what,
                       const std::string& shot) {
  ExpectWideEq(WideBoxText(b), text, what + " text");
  const Box box = ReadBox(b);
  Expect(box.ok && !box.yes && !box.no && !box.cancel, what + " offers OK only");
  SaveScreenshot(b, shot);
  Answer(b, IDOK);
}

// The page's title line: the classic page keeps its Shift-JIS お気に入り in every language.
void ExpectClassicTitle(const std::string& page) {
  const std::string title = "<TITLE>\x82\xA8\x8B\x43\x82\xC9\x93\xFC\x82\xE8</TITLE>";
  Expect(page.find(title) != std::string::npos, "the classic page's title stays");
}

// The name given as the argument: the save dialog proposes it, and accepting it overwrites it
// after the confirmation.
void ForeignArgument(const Setup& s) {
  const Language& language = UsersLanguage();
  const std::wstring input = Wide(s.folder) + L"\\" + ForeignName();
  WriteWideFile(input, ReadFile(s.sample));
  WideProgram program(s, L" \"" + input + L"\"");
  AnswerQuestions(program, language, IDYES);
  if (HWND dialog = WideSaveDialog(program, language, input, "save-dialog")) {
    Press(dialog, IDOK);
    if (HWND confirm = WaitForConfirmation(program, dialog)) {
      SaveScreenshot(confirm, "overwrite-confirmation");
      Answer(confirm, IDYES);
    }
  }
  program.ExpectExit(0);
  const std::string page = ReadWideFile(input);
  Expect(page.find("<!-- Reduced by Slimmark v0.5 -->") == 0, "the input became the page");
  Expect(page.find("ADD_DATE") == std::string::npos, "dates cut out");
  ExpectClassicTitle(page);
}

// The name typed into the open dialog; the page saved under a new name typed into the save
// dialog, with a character outside the Basic Multilingual Plane. The export is of Chrome's
// layout: its page is titled in the user's language.
void ForeignOpenDialog(const Setup& s) {
  const Language& language = UsersLanguage();
  const std::string root = SourceRoot(s);
  const std::wstring input = Wide(s.folder) + L"\\" + ForeignName();
  WriteWideFile(input, ReadFile(root + "\\samples\\exports\\chrome.htm"));
  // 📚 and the name again.
  const std::wstring output = Wide(s.folder) + L"\\\xD83D\xDCDA " + ForeignName();
  WideProgram program(s, L"");
  if (HWND dialog = program.WaitForDialog("open dialog", language.open_title)) {
    SaveScreenshot(dialog, "open-dialog");
    TypeWideFileName(dialog, input);
    Answer(dialog, IDOK);
  }
  AnswerQuestions(program, language, IDNO);
  if (HWND dialog = WideSaveDialog(program, language, input, "save-dialog-new-name")) {
    TypeWideFileName(dialog, output);
    Answer(dialog, IDOK);
  }
  program.ExpectExit(0);
  const std::string page = ReadWideFile(output);
  Expect(page.find("<TITLE>" + language.tidy_title + "</TITLE>") != std::string::npos,
         "the page is titled " + language.tidy_title + ": " + Show(page.substr(0, 400)));
  Expect(page.find("<H1>" + language.tidy_title + "</H1>") != std::string::npos,
         "the page's heading is " + language.tidy_title);
}

// Saving over a read-only file of that name: the create error names the path in the user's
// language, and the file stays as it was.
void ForeignErrorBox(const Setup& s) {
  const Language& language = UsersLanguage();
  const std::wstring input = Wide(s.folder) + L"\\" + ForeignName();
  const std::string before = ReadFile(s.sample);
  WriteWideFile(input, before);
  SetFileAttributesW(input.c_str(), FILE_ATTRIBUTE_READONLY);
  WideProgram program(s, L" \"" + input + L"\"");
  AnswerQuestions(program, language, IDYES);
  if (HWND dialog = WideSaveDialog(program, language, input, "save-dialog-read-only")) {
    Press(dialog, IDOK);
    if (HWND confirm = WaitForConfirmation(program, dialog)) {
      Answer(confirm, IDYES);
    }
  }
  if (HWND b = program.WaitForDialog("error box", L"Slimmark")) {
    ExpectWideEq(WideBoxText(b), language.create_head + input + language.create_tail,
                 "create error text");
    SaveScreenshot(b, "error-box");
    Answer(b, IDOK);
  }
  program.ExpectExit(1);
  SetFileAttributesW(input.c_str(), FILE_ATTRIBUTE_NORMAL);
  Expect(ReadWideFile(input) == before, "read-only file untouched");
  DeleteFileW(input.c_str());
}

// A file without the marker, given as the argument: the rejection box, in the user's language,
// with OK only; the file stays as it was.
void ForeignRejected(const Setup& s) {
  const Language& language = UsersLanguage();
  const std::wstring input = Wide(s.folder) + L"\\" + ForeignName();
  const std::string content = "<HTML>\r\n<BODY>no favorites here</BODY>\r\n</HTML>\r\n";
  WriteWideFile(input, content);
  WideProgram program(s, L" \"" + input + L"\"");
  // The box has the caption the system gives a box without one, in the system's language.
  if (HWND b =
          program.WaitFor("rejection box", [](HWND h) { return ClassOf(h) == kDialogClass; })) {
    ReadAndCloseOkBox(b, language.rejection, "rejection", "rejection-box");
  }
  program.ExpectExit(0);
  Expect(ReadWideFile(input) == content, "rejected file untouched");
}

// The file type list of the open dialog (its combo box cmb1), as the user reads it.
constexpr int kFileTypeCombo = 0x470;

std::vector<std::wstring> FileTypes(HWND dialog) {
  std::vector<std::wstring> types;
  HWND combo = GetDlgItem(dialog, kFileTypeCombo);
  if (!combo) return types;
  const LRESULT count = SendMessageW(combo, CB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < count; ++i) {
    const LRESULT length = SendMessageW(combo, CB_GETLBTEXTLEN, i, 0);
    if (length == CB_ERR) break;
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    SendMessageW(combo, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text.data()));
    text.resize(wcslen(text.c_str()));
    types.push_back(text);
  }
  return types;
}

// Picks a file type as the user does: the list's selection, and the notice the dialog acts on.
void ChooseFileType(HWND dialog, int index) {
  HWND combo = GetDlgItem(dialog, kFileTypeCombo);
  SendMessageW(combo, CB_SETCURSEL, index, 0);
  SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(kFileTypeCombo, CBN_SELCHANGE),
               reinterpret_cast<LPARAM>(combo));
}

// A folder of the user's profile, named by its environment variable (%LOCALAPPDATA%, %APPDATA%),
// with the folders below it, made where missing; the ones made are added to `made`, deepest
// last.
std::wstring UserFolder(const wchar_t* variable, const std::vector<std::wstring>& below,
                        std::vector<std::wstring>& made) {
  wchar_t base[MAX_PATH] = {};
  if (GetEnvironmentVariableW(variable, base, MAX_PATH) == 0) {
    Fail("no folder of the user's profile in %" + Utf8(variable) + "%");
  }
  std::wstring folder = base;
  for (const std::wstring& name : below) {
    folder += L"\\" + name;
    if (CreateDirectoryW(folder.c_str(), nullptr)) made.push_back(folder);
  }
  return folder;
}

void RemoveMadeFolders(const std::vector<std::wstring>& made) {
  for (auto folder = made.rbegin(); folder != made.rend(); ++folder) {
    RemoveDirectoryW(folder->c_str());
  }
}

// Edge's own `Bookmarks`, where Edge keeps it for the user (AppData\Local\Microsoft\Edge\User
// Data\Default), given as the argument as Send To gives it, then chosen in the open dialog
// under its file type for browsers' bookmark files: both pages are the terminal program's for
// the same file (its expected page, in Japanese, as the tests' Wine speaks), and the file stays
// as Edge wrote it.
void EdgeStore(const Setup& s) {
  const Language& language = UsersLanguage();
  const std::string root = SourceRoot(s);
  const std::string bytes = ReadFile(root + "\\samples\\stores\\edge\\Bookmarks");
  const std::string expected = root + "\\testing\\data\\stores\\edge.new-window.htm";
  std::vector<std::wstring> made;
  const std::wstring profile =
      UserFolder(L"LOCALAPPDATA", {L"Microsoft", L"Edge", L"User Data", L"Default"}, made);
  const std::wstring store = profile + L"\\Bookmarks";
  WriteWideFile(store, bytes);
  // Yes to both questions, the page saved as `name` in the scenario's folder and compared.
  auto save_page = [&](WideProgram& program, const std::string& name, const std::string& what) {
    AnswerQuestions(program, language, IDYES);
    if (HWND dialog = WideSaveDialog(program, language, store, "save-dialog-" + name)) {
      TypeWideFileName(dialog, Wide(s.folder + "\\" + name + ".htm"));
      Answer(dialog, IDOK);
    }
    program.ExpectExit(0);
    ExpectExpectedPage(ReadFile(s.folder + "\\" + name + ".htm"), expected,
                       "the page of Edge's bookmarks " + what);
  };
  {
    WideProgram program(s, L" \"" + store + L"\"");
    save_page(program, "argument", "given as the argument");
  }
  {
    WideProgram program(s, L"");
    if (HWND dialog = program.WaitForDialog("open dialog", language.open_title)) {
      const std::vector<std::wstring> types = FileTypes(dialog);
      Expect(types == language.file_types,
             "the open dialog's file types: got " + std::to_string(types.size()) + ", the last " +
                 (types.empty() ? std::string("none") : ShowWide(types.back())));
      ChooseFileType(dialog, 2);
      SaveScreenshot(dialog, "open-dialog-stores");
      TypeWideFileName(dialog, store);
      Answer(dialog, IDOK);
    }
    save_page(program, "chosen", "chosen in the open dialog");
  }
  Expect(ReadWideFile(store) == bytes, "Edge's bookmarks untouched");
  DeleteFileW(store.c_str());
  RemoveMadeFolders(made);
}

// Firefox's places.sqlite, where Firefox keeps it, which the Windows program cannot read: before
// any question, the error box says in the user's language what the file is and how
// to export or back up the bookmarks instead; nothing is saved, and the program ends with
// status 1.
void PlacesDatabase(const Setup& s) {
  const Language& language = UsersLanguage();
  std::vector<std::wstring> made;
  const std::wstring profile = UserFolder(
      L"APPDATA", {L"Mozilla", L"Firefox", L"Profiles", L"slimmk.default-release"}, made);
  const std::wstring database = profile + L"\\places.sqlite";
  // An SQLite database is told by its header.
  const std::string bytes =
      std::string("SQLite format 3\0\x10\0\x01\x01", 20) + std::string(4096 - 20, '\0');
  WriteWideFile(database, bytes);
  WideProgram program(s, L" \"" + database + L"\"");
  // No question is asked for a file that can't be read.
  if (HWND b = program.WaitForDialog("error box", L"Slimmark")) {
    ReadAndCloseOkBox(b, language.no_database, "the database's error box", "places-database");
  }
  program.ExpectExit(1);
  Expect(ReadWideFile(database) == bytes, "the database untouched");
  DeleteFileW(database.c_str());
  RemoveMadeFolders(made);
}

// The installed Send To entry (given in place of the program) with a file, as Explorer starts
// it when the user sends the file there: the shortcut's program, in the shortcut's folder, with
// the file's path as its argument. The program converts that file.
void SendTo(const Setup& s) {
  const std::wstring input = Wide(s.folder) + L"\\" + ForeignName();
  WriteWideFile(input, ReadFile(s.sample));
  std::wstring target(MAX_PATH, L'\0');
  std::wstring folder(MAX_PATH, L'\0');
  CoInitialize(nullptr);
  IShellLinkW* link = nullptr;
  IPersistFile* file = nullptr;
  bool read = SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER,
                                         IID_IShellLinkW, reinterpret_cast<void**>(&link))) &&
              SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file))) &&
              SUCCEEDED(file->Load(Wide(s.exe).c_str(), STGM_READ)) &&
              SUCCEEDED(link->GetPath(target.data(), MAX_PATH, nullptr, 0)) &&
              SUCCEEDED(link->GetWorkingDirectory(folder.data(), MAX_PATH));
  if (file) file->Release();
  if (link) link->Release();
  if (!read) {
    Fail("cannot read the shortcut " + s.exe);
    return;
  }
  target.resize(wcslen(target.c_str()));
  folder.resize(wcslen(folder.c_str()));
  Note("the shortcut starts " + Utf8(target) + " in " + Utf8(folder));
  Setup shortcut = s;
  shortcut.exe = Utf8(target);
  shortcut.exe_utf8 = true;
  WideProgram program(shortcut, L" \"" + input + L"\"");
  const Language& language = UsersLanguage();
  if (HWND q = program.WaitForDialog("new-window question", language.question)) {
    ExpectWideEq(WideBoxText(q), language.new_window, "new-window question text");
    Answer(q, IDNO);
  }
  if (HWND q = program.WaitForDialog("save question", language.question)) Answer(q, IDNO);
  program.ExpectExit(0);
}

const std::map<std::string, void (*)(const Setup&)> kScenarios = {
    {"started-maximized", &StartedMaximized},
    {"save-over-input", &SaveOverInput},
    {"open-cancelled", &OpenCancelled},
    {"rejected", &Rejected},
    {"no-and-no", &NoAndNo},
    {"save-as-new-name", &SaveAsNewName},
    {"error-box", &ErrorBox},
    {"utf8-export", &Utf8Export},
    {"read-only-target", &ReadOnlyTarget},
    {"relative-input", &RelativeInput},
    {"started-minimized", &StartedMinimized},
    {"foreign-argument", &ForeignArgument},
    {"foreign-open-dialog", &ForeignOpenDialog},
    {"foreign-error-box", &ForeignErrorBox},
    {"foreign-rejected", &ForeignRejected},
    {"send-to", &SendTo},
    {"edge-store", &EdgeStore},
    {"places-database", &PlacesDatabase},
};

std::string MakeFolder() {
  char temp[MAX_PATH];
  GetTempPathA(sizeof temp, temp);
  for (unsigned n = GetCurrentProcessId();; ++n) {
    std::string folder = std::string(temp) + "slimmk driver " + std::to_string(n);
    if (CreateDirectoryA(folder.c_str(), nullptr)) return folder;
  }
}

void RemoveFolder(const std::string& folder) {
  const std::wstring wide_folder = Wide(folder);
  WIN32_FIND_DATAW entry;
  HANDLE search = FindFirstFileW((wide_folder + L"\\*").c_str(), &entry);
  if (search != INVALID_HANDLE_VALUE) {
    do {
      std::wstring name = entry.cFileName;
      if (name == L"." || name == L"..") continue;
      std::wstring path = wide_folder + L"\\" + name;
      SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
      DeleteFileW(path.c_str());
    } while (FindNextFileW(search, &entry));
    FindClose(search);
  }
  RemoveDirectoryW(wide_folder.c_str());
}

}  // namespace
}  // namespace slimmk

int main(int argc, char** argv) {
  using namespace slimmk;
  if (argc < 4 || !kScenarios.count(argv[1])) {
    std::fprintf(stderr, "usage: slimmk_driver SCENARIO SLIMMK_EXE SAMPLE [SCREENSHOTS]\n");
    for (const auto& [name, run] : kScenarios) std::fprintf(stderr, "  %s\n", name.c_str());
    return 2;
  }
  if (argc > 4) g_screenshots = argv[4];
  Setup setup{argv[2], argv[3], MakeFolder()};
  kScenarios.at(argv[1])(setup);
  RemoveFolder(setup.folder);
  Note(g_failures ? "scenario failed" : "scenario passed");
  return g_failures ? 1 : 0;
}
