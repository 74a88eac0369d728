/*
 * Binds one gettext domain to a catalog folder, then picks and fills texts from it; SetUpMessages
 * has to run before Tr or ErrorReason can find translations there, and an untranslated id comes
 * back in English.
 */
#include "terminal-posix/messages.h"

#include <libintl.h>
#include <string.h>
#include <sys/stat.h>

#include "app/user_message.h"
#include "classlib/exceptions.h"

#include "platform/path.h"
#include "platform/program_file.h"
#include "terminal-posix/console_text.h"

namespace slimmk {

namespace {

// The Japanese catalog stands for the whole set: a folder with only other languages is passed
// over.
bool HasCatalogs(const std::string& dir) {
  struct stat st;
  return stat((dir + "/ja/LC_MESSAGES/" + kTextDomain + ".mo").c_str(), &st) == 0;
}

}  // namespace

void SetUpMessages() {
  std::string dir = SLIMMK_LOCALE_DIR;
  // Must keep its final slash: "/opt/bin/" gives "/opt/bin/locale".
  const std::string program_dir(FolderPart(OwnModulePath(), kPosixPaths));
  if (!program_dir.empty()) {
    // A build folder, or an installed tree moved elsewhere (a staging folder, a package).
    for (const std::string& candidate : {program_dir + "locale", program_dir + "../share/locale"}) {
      if (HasCatalogs(candidate)) {
        dir = candidate;
        break;
      }
    }
  }
  bindtextdomain(kTextDomain, dir.c_str());
}

const char* Tr(const char* english) { return dgettext(kTextDomain, english); }

std::string FillIn(const std::string& text, const std::string& argument) {
  return FillMessage(text, argument);
}

}  // namespace slimmk

namespace slimmk {

std::string ErrorReason(const Exception& error, std::ptrdiff_t lines_loaded) {
  // A system code wins over any message: 2 gives "No such file or directory", already in the
  // locale's language.
  if (error.SystemError() != 0) return strerror(error.SystemError());
  const std::optional<UserMessage> message =
      MessageForError(error, lines_loaded, ShortFileWording::kLines);
  if (message && message->text_arguments) {
    // Tr's text is in the terminal's character set, so the UTF-8 arguments are converted to match.
    return FillMessage(Tr(message->brief), Utf8ToConsoleText(message->argument),
                       Utf8ToConsoleText(message->second_argument));
  }
  if (message && message->brief) return FillIn(Tr(message->brief), message->argument);
  return ToConsoleText(error.Message());
}

}  // namespace slimmk
