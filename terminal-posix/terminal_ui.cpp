#include "terminal-posix/terminal_ui.h"

#include <langinfo.h>
#include <regex.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string_view>

#include "app/error_box.h"
#include "app/user_message.h"
#include "classlib/exceptions.h"
#include "platform/path.h"
#include "resources/form1_settings.h"
#include "rewrite/ascii.h"
#include "terminal-posix/console_text.h"
#include "terminal-posix/messages.h"

namespace slimmk {

namespace {

const char kErrorCaption[] = "\x83G\x83\x89\x81[";  // エラー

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

// Whether `expression`, one of the locale's answer patterns, matches the whole answer: a longer
// answer that only starts like a Yes ("yesterday", "はいいえ") is unclear and asked again.
bool MatchesWholly(const char* expression, const std::string& answer) {
  if (expression == nullptr || *expression == '\0') return false;
  regex_t pattern;
  if (regcomp(&pattern, expression, REG_EXTENDED) != 0) return false;
  regmatch_t match;
  const bool whole = regexec(&pattern, answer.c_str(), 1, &match, 0) == 0 && match.rm_so == 0 &&
                     static_cast<std::size_t>(match.rm_eo) == answer.size();
  regfree(&pattern);
  return whole;
}

}  // namespace

std::optional<bool> YesNoAnswer(const std::string& answer) {
  if (EqualNoCase(answer, "y") || EqualNoCase(answer, "yes")) return true;
  if (EqualNoCase(answer, "n") || EqualNoCase(answer, "no")) return false;
  if (MatchesWholly(nl_langinfo(YESEXPR), answer)) return true;
  if (MatchesWholly(nl_langinfo(NOEXPR), answer)) return false;
  return std::nullopt;
}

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

void TerminalUi::PrintFilled(const std::string& text, const std::string& argument) {
  PrintRaw(FillIn(text, argument));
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
    if (const std::optional<bool> yes = YesNoAnswer(answer)) return *yes;
  }
}

bool TerminalUi::Execute(TOpenDialog& dialog) {
  PrintRaw(std::string("[") + Tr(N_("Open favorites file")) + "]\n" + Tr(N_("File name")) + ": ");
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
    PrintRaw(std::string("[") + Tr(N_("Save favorites file")) + "]\n" + Tr(N_("File name")) + " [" +
             dialog.FileName + "]: ");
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
      PrintRaw(std::string("[") + Tr(N_("Save favorites file")) + "] ");
      PrintFilled(Tr(N_("%s already exists.")), chosen);
      PrintRaw(std::string("\n") + Tr(N_("Overwrite it?")));
      if (!AskYesNo()) continue;
    }
    dialog.FileName = chosen;
    return true;
  }
}

BoxResult TerminalUi::ShowMessageBox(const MessageBoxRequest& request) {
  switch (request.question) {
    case BoxQuestion::kNewWindow:
      PrintRaw(std::string("[") + Tr(N_("Question")) + "] " +
               Tr(N_("Open links in a new window when they are clicked?")));
      break;
    case BoxQuestion::kSave:
      PrintRaw(std::string("[") + Tr(N_("Question")) + "] " + Tr(N_("Done.\n\nSave the page?")));
      break;
    case BoxQuestion::kNotExported:
      PrintRaw(std::string("[") + Tr(N_("Error")) + "] " +
               Tr(MessageForOutcome(ReduceOutcome::kRejected)->id));
      break;
    case BoxQuestion::kNone:
      Print("[" + request.caption.value_or(kErrorCaption) + "] " + request.text);
      break;
  }
  if (request.buttons == BoxButtons::kOk) {
    PrintRaw("\n");
    return BoxResult::kOk;
  }
  return AskYesNo() ? BoxResult::kYes : BoxResult::kNo;
}

void TerminalUi::ShowErrorBox(const Exception& error) {
  const std::optional<UserMessage> message = MessageForError(
      error, conversion_ ? conversion_->lines_loaded : -1, ShortFileWording::kLines);
  if (message) {
    PrintRaw(std::string("[") + kApplicationTitle + "] ");
    if (message->text_arguments) {
      PrintRaw(FillMessage(Tr(message->id), Utf8ToConsoleText(message->argument),
                           Utf8ToConsoleText(message->second_argument)));
    } else {
      PrintFilled(Tr(message->id), message->argument);
    }
    // Why a file cannot be opened or created (no permission, a folder in its place, ...) is
    // the one thing the user needs to put it right: the system's reason follows the text.
    const bool file_error =
        dynamic_cast<const EFOpenError*>(&error) || dynamic_cast<const EFCreateError*>(&error);
    if (file_error && error.SystemError() != 0) {
      PrintRaw(std::string(": ") + strerror(error.SystemError()));
    }
    PrintRaw(".\n");
    return;
  }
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
