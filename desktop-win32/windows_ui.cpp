#include "desktop-win32/windows_ui.h"

#include <algorithm>

#include "app/error_box.h"
#include "classlib/exceptions.h"
#include "platform/locale.h"

namespace slimmk {

namespace {

// ファイル ダイアログを表示できません (%d)
const char kDialogFailurePattern[] =
    "\x83t\x83@\x83"
    "C\x83\x8B \x83_\x83"
    "C\x83"
    "A\x83\x8D\x83O\x82\xF0\x95\\\x8E\xA6\x82\xC5"
    "\x82\xAB\x82\xDC\x82\xB9\x82\xF1 (%d)";

// Room for any path the dialogs can return, also a long proposed name.
constexpr std::size_t kFileBufferSize = 32768;

DWORD DialogFlags(unsigned options) {
  // Explorer style; the open dialog does not require the chosen file to exist.
  DWORD flags = OFN_EXPLORER;
  if (options & ofHideReadOnly) flags |= OFN_HIDEREADONLY;
  if (options & ofEnableSizing) flags |= OFN_ENABLESIZING;
  if (options & ofOverwritePrompt) flags |= OFN_OVERWRITEPROMPT;
  return flags;
}

template <typename Show>
bool RunFileDialog(TFileDialog& dialog, HWND owner, Show show) {
  FileDialogCall call(dialog, owner);
  BOOL chosen;
  {
    TaskWindowsDisabled others(owner);
    chosen = show(call.get());
  }
  if (chosen) {
    dialog.FileName = call.FileName();
    return true;
  }
  DWORD failure = CommDlgExtendedError();
  if (failure == 0) return false;  // cancelled
  throw Exception(kDialogFailurePattern, std::to_string(failure));
}

}  // namespace

std::string FileDialogFilter(const std::string& filter) {
  std::string out = filter;
  for (std::size_t i = 0; i < out.size(); ++i) {
    if (IsAnsiLeadByte(static_cast<unsigned char>(out[i])) && i + 1 < out.size()) {
      ++i;
    } else if (out[i] == '|') {
      out[i] = '\0';
    }
  }
  out.append(2, '\0');
  return out;
}

FileDialogCall::FileDialogCall(const TFileDialog& dialog, HWND owner)
    : filter_(FileDialogFilter(dialog.Filter)),
      file_(std::max(kFileBufferSize, dialog.FileName.size() + 1), '\0'),
      ofn_{} {
  std::copy(dialog.FileName.begin(), dialog.FileName.end(), file_.begin());
  ofn_.lStructSize = sizeof ofn_;
  ofn_.hwndOwner = owner;
  ofn_.lpstrFilter = filter_.c_str();
  ofn_.nFilterIndex = static_cast<DWORD>(dialog.FilterIndex);
  ofn_.lpstrFile = file_.data();
  ofn_.nMaxFile = static_cast<DWORD>(file_.size());
  ofn_.lpstrInitialDir = dialog.InitialDir.empty() ? nullptr : dialog.InitialDir.c_str();
  ofn_.lpstrTitle = dialog.Title.empty() ? nullptr : dialog.Title.c_str();
  ofn_.Flags = DialogFlags(dialog.Options);
  ofn_.lpstrDefExt = dialog.DefaultExt.empty() ? nullptr : dialog.DefaultExt.c_str();
}

bool WindowsUi::Execute(TOpenDialog& dialog) {
  return RunFileDialog(dialog, application_.Handle(), &GetOpenFileNameA);
}

bool WindowsUi::Execute(TSaveDialog& dialog) {
  return RunFileDialog(dialog, application_.Handle(), &GetSaveFileNameA);
}

BoxResult WindowsUi::ShowMessageBox(const MessageBoxRequest& request) {
  UINT flags = (request.icon == BoxIcon::kError ? MB_ICONERROR : MB_ICONQUESTION) |
               (request.buttons == BoxButtons::kOk ? MB_OK : MB_YESNO);
  const char* caption = request.caption ? request.caption->c_str() : nullptr;
  int pressed = request.owner == BoxOwner::kMainWindow
                    ? ::MessageBoxA(main_window_, request.text.c_str(), caption, flags)
                    : application_.ShowMessageBox(request.text, caption, flags);
  switch (pressed) {
    case IDOK:
      return BoxResult::kOk;
    case IDYES:
      return BoxResult::kYes;
    case IDNO:
      return BoxResult::kNo;
    default:
      return BoxResult::kClosed;
  }
}

void WindowsUi::ShowErrorBox(const Exception& error) {
  application_.ShowMessageBox(ErrorBoxText(error.Message()), application_.Title().c_str(),
                              MB_ICONERROR | MB_OK);
}

}  // namespace slimmk
