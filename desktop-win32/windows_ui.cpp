#include "desktop-win32/windows_ui.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "app/user_message.h"
#include "desktop-win32/texts.h"
#include "platform/wide_text-win32.h"

namespace slimmk {

namespace {

// The program's own texts in the core are Shift-JIS.
constexpr unsigned kProgramCodePage = 932;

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
bool RunFileDialog(TFileDialog& dialog, HWND owner, TextId title, const std::wstring& filter,
                   Show show) {
  FileDialogCall call(dialog, owner, LoadText(title), filter);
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
  throw EFileDialogError(failure);
}

// The message of an error the conversion can end with, as the string tables word it: the
// core's messages, and the program's own for a file dialog that fails. The error box tells a file
// too short by the line index, as it always has. nullopt for an error the tables lack.
std::optional<std::pair<TextId, std::string>> ErrorPattern(const Exception& error) {
  if (dynamic_cast<const EFileDialogError*>(&error)) {
    return std::pair(TextId::kFileDialogError, error.Argument());
  }
  const std::optional<UserMessage> message = MessageForError(error, -1, ShortFileWording::kIndex);
  if (!message) return std::nullopt;
  const std::optional<TextId> id = TextIdOf(message->id);
  if (!id) return std::nullopt;
  return std::pair(*id, message->argument);
}

// The first "%s" or "%d" replaced by `argument`, as the core fills its messages; a text without
// one as it is.
std::wstring Fill(const std::wstring& pattern, const std::wstring& argument) {
  for (std::size_t i = 0; i + 1 < pattern.size(); ++i) {
    if (pattern[i] == L'%' && (pattern[i + 1] == L's' || pattern[i + 1] == L'd')) {
      return pattern.substr(0, i) + argument + pattern.substr(i + 2);
    }
  }
  return pattern;
}

std::optional<TextId> BoxText(BoxQuestion question) {
  switch (question) {
    case BoxQuestion::kNewWindow:
      return TextId::kNewWindowQuestion;
    case BoxQuestion::kSave:
      return TextId::kSaveQuestion;
    case BoxQuestion::kNotExported:
      return TextIdOf(MessageForOutcome(ReduceOutcome::kRejected)->id);
    case BoxQuestion::kNone:
      break;
  }
  return std::nullopt;
}

}  // namespace

EFileDialogError::EFileDialogError(unsigned long failure)
    : Exception(kDialogFailurePattern, std::to_string(failure)) {}

std::wstring FileDialogFilter(const std::wstring& filter) {
  std::wstring out = filter;
  std::replace(out.begin(), out.end(), L'|', L'\0');
  out.append(2, L'\0');
  return out;
}

std::wstring OpenDialogFilter() {
  return LoadText(TextId::kFileFilter) + L"|" + LoadText(TextId::kStoreFilter);
}

std::wstring OpenDialogFilter(LANGID language) {
  return LoadText(TextId::kFileFilter, language) + L"|" + LoadText(TextId::kStoreFilter, language);
}

std::wstring ErrorBoxWideText(const Exception& error) {
  const auto pattern = ErrorPattern(error);
  std::wstring text = pattern ? Fill(LoadText(pattern->first), WideFromUtf8(pattern->second))
                              : WideFromCodePage(error.Message(), kProgramCodePage);
  // The full stop goes after a last character above "."; every character beyond ASCII is, as
  // every Shift-JIS character's first byte is.
  if (!text.empty() && text.back() > L'.') text += L'.';
  return text;
}

FileDialogCall::FileDialogCall(const TFileDialog& dialog, HWND owner, const std::wstring& title,
                               const std::wstring& filter)
    : title_(title),
      filter_(FileDialogFilter(filter)),
      initial_dir_(WideFromUtf8(dialog.InitialDir)),
      default_ext_(WideFromUtf8(dialog.DefaultExt)),
      ofn_{} {
  const std::wstring file_name = WideFromUtf8(dialog.FileName);
  file_.assign(std::max(kFileBufferSize, file_name.size() + 1), L'\0');
  std::copy(file_name.begin(), file_name.end(), file_.begin());
  ofn_.lStructSize = sizeof ofn_;
  ofn_.hwndOwner = owner;
  ofn_.lpstrFilter = filter_.c_str();
  ofn_.nFilterIndex = static_cast<DWORD>(dialog.FilterIndex);
  ofn_.lpstrFile = file_.data();
  ofn_.nMaxFile = static_cast<DWORD>(file_.size());
  ofn_.lpstrInitialDir = initial_dir_.empty() ? nullptr : initial_dir_.c_str();
  ofn_.lpstrTitle = title_.empty() ? nullptr : title_.c_str();
  ofn_.Flags = DialogFlags(dialog.Options);
  ofn_.lpstrDefExt = default_ext_.empty() ? nullptr : default_ext_.c_str();
}

std::string FileDialogCall::FileName() const { return Utf8FromWide(file_.data()); }

bool WindowsUi::Execute(TOpenDialog& dialog) {
  return RunFileDialog(dialog, application_.Handle(), TextId::kOpenTitle, OpenDialogFilter(),
                       &GetOpenFileNameW);
}

bool WindowsUi::Execute(TSaveDialog& dialog) {
  return RunFileDialog(dialog, application_.Handle(), TextId::kSaveTitle,
                       LoadText(TextId::kFileFilter), &GetSaveFileNameW);
}

BoxResult WindowsUi::ShowMessageBox(const MessageBoxRequest& request) {
  UINT flags = (request.icon == BoxIcon::kError ? MB_ICONERROR : MB_ICONQUESTION) |
               (request.buttons == BoxButtons::kOk ? MB_OK : MB_YESNO);
  // The conversion's own boxes speak the user's language; the caption of a question is the
  // word for one.
  const std::optional<TextId> known = BoxText(request.question);
  const std::wstring text =
      known ? LoadText(*known) : WideFromCodePage(request.text, kProgramCodePage);
  std::optional<std::wstring> caption;
  if (request.caption) {
    caption = known && request.icon == BoxIcon::kQuestion
                  ? LoadText(TextId::kQuestion)
                  : WideFromCodePage(*request.caption, kProgramCodePage);
  }
  const wchar_t* caption_text = caption ? caption->c_str() : nullptr;
  int pressed = request.owner == BoxOwner::kMainWindow
                    ? ::MessageBoxW(main_window_, text.c_str(), caption_text, flags)
                    : application_.ShowMessageBox(text, caption_text, flags);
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
  application_.ShowMessageBox(ErrorBoxWideText(error), WideFromUtf8(application_.Title()).c_str(),
                              MB_ICONERROR | MB_OK);
}

}  // namespace slimmk
