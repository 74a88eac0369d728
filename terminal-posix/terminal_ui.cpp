#include "terminal-posix/terminal_ui.h"

#include <sys/stat.h>
#include <unistd.h>

#include <string_view>

#include "app/error_box.h"
#include "classlib/exceptions.h"
#include "platform/path.h"
#include "resources/form1_settings.h"
#include "terminal-posix/console_text.h"

namespace slimmk {

namespace {

const char kFileNameLabel[] = "\x83t\x83@\x83\x43\x83\x8B\x96\xBC";  // ファイル名
const char kErrorCaption[] = "\x83G\x83\x89\x81[";                   // エラー
// は既に存在します。 / 上書きしますか?
const char kExistsText[] =
    " \x82\xCD\x8A\xF9\x82\xC9\x91\xB6\x8D\xDD\x82\xB5\x82\xDC\x82\xB7\x81\x42";
const char kOverwriteText[] = "\x8F\xE3\x8F\x91\x82\xAB\x82\xB5\x82\xDC\x82\xB7\x82\xA9?";

bool Exists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

// The Windows line breaks inside the program's texts become the terminal's.
std::string TerminalLines(std::string text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    out += text[i];
  }
  return out;
}

}  // namespace

bool TerminalUi::ReadLine(std::string* line) {
  line->clear();
  if (at_end_) return false;
  int c;
  while ((c = std::fgetc(in_)) != EOF && c != '\n') *line += static_cast<char>(c);
  if (c == EOF && line->empty()) {
    at_end_ = true;
    return false;
  }
  if (!line->empty() && line->back() == '\r') line->pop_back();
  return true;
}

void TerminalUi::Print(const std::string& program_text) {
  PrintRaw(ToConsoleText(TerminalLines(program_text)));
}

void TerminalUi::PrintRaw(const std::string& bytes) {
  std::fwrite(bytes.data(), 1, bytes.size(), out_);
  std::fflush(out_);
}

bool TerminalUi::AskYesNo() {
  std::string answer;
  for (;;) {
    PrintRaw(" [y/n]: ");
    if (!ReadLine(&answer)) {
      PrintRaw("\n");
      return false;
    }
    for (char& c : answer) {
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    if (answer == "y" || answer == "yes") return true;
    if (answer == "n" || answer == "no") return false;
  }
}

bool TerminalUi::Execute(TOpenDialog& dialog) {
  Print("[" + dialog.Title + "]\n" + kFileNameLabel);
  PrintRaw(": ");
  std::string name;
  if (!ReadLine(&name) || name.empty()) {
    PrintRaw("\n");
    return false;
  }
  // The dialogs' default extension goes onto a typed name whose last part has no extension.
  // The name stays relative to the current folder, which the program never leaves: joined to
  // the folder's absolute path it could grow past what the system takes as one path.
  dialog.FileName = WithDefaultExtension(name, dialog.DefaultExt, kPosixPaths);
  return true;
}

bool TerminalUi::Execute(TSaveDialog& dialog) {
  for (;;) {
    Print("[" + dialog.Title + "]\n" + kFileNameLabel);
    PrintRaw(" [" + dialog.FileName + "]: ");
    std::string name;
    if (!ReadLine(&name)) {
      PrintRaw("\n");
      return false;
    }
    std::string chosen =
        name.empty()
            ? dialog.FileName
            : JoinPath(dialog.InitialDir,
                       WithDefaultExtension(name, dialog.DefaultExt, kPosixPaths), kPosixPaths);
    if ((dialog.Options & ofOverwritePrompt) && Exists(chosen)) {
      Print("[" + dialog.Title + "] ");
      PrintRaw(chosen);
      Print(std::string(kExistsText) + "\n" + kOverwriteText);
      if (!AskYesNo()) continue;
    }
    dialog.FileName = chosen;
    return true;
  }
}

BoxResult TerminalUi::ShowMessageBox(const MessageBoxRequest& request) {
  std::string shown = "[";
  shown += request.caption.value_or(kErrorCaption);
  shown += "] ";
  shown += request.text;
  Print(shown);
  if (request.buttons == BoxButtons::kOk) {
    PrintRaw("\n");
    return BoxResult::kOk;
  }
  return AskYesNo() ? BoxResult::kYes : BoxResult::kNo;
}

void TerminalUi::ShowErrorBox(const Exception& error) {
  // Converted piece by piece: the path inside the message stays as the user gave it.
  const std::string& pattern = error.Pattern();
  std::string::size_type hole = pattern.find("%s");
  Print(std::string("[") + kApplicationTitle + "] ");
  if (hole == std::string::npos) {
    Print(error.Message());
  } else {
    Print(pattern.substr(0, hole));
    PrintRaw(error.Argument());
    Print(pattern.substr(hole + 2));
  }
  std::string text = ErrorBoxText(error.Message());
  PrintRaw(text.size() > error.Message().size() ? text.substr(error.Message().size()) + "\n"
                                                : "\n");
}

}  // namespace slimmk
