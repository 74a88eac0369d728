// The terminal program's own texts in the user's language, through gettext: the English texts
// are the message ids, and the catalogs (po/) give the others, Japanese first of all. gettext
// picks the language from LC_MESSAGES and writes in the terminal's character set (LC_CTYPE).
#ifndef SLIMMK_TERMINAL_POSIX_MESSAGES_H_
#define SLIMMK_TERMINAL_POSIX_MESSAGES_H_

#include <cstddef>
#include <string>

namespace slimmk {

inline constexpr char kTextDomain[] = "slimmk";

// Points gettext at the catalogs: beside the program in a build folder ("locale/"), in the
// installed tree (../share/locale), or where the build meant to install them.
void SetUpMessages();

// The text for `english` in the user's language and character set.
const char* Tr(const char* english);

// `text` with its "%s" filled by `argument` (taken as it is, not looked up); a text without one
// (a translation that leaves it out) as it is.
std::string FillIn(const std::string& text, const std::string& argument);

class Exception;

// Why `error` ended a batch run, for "slimmk: FILE: reason": the system's own words where the
// system gave a reason, else the program's (the core's message), in the user's language. An
// index error tells what it means here: a file that is empty or too short, with how many lines
// it has where `lines_loaded` (from the conversion, -1 where not known) says.
std::string ErrorReason(const Exception& error, std::ptrdiff_t lines_loaded = -1);

// Marks a text for xgettext without looking it up.
constexpr const char* N_(const char* english) { return english; }

}  // namespace slimmk

#endif  // SLIMMK_TERMINAL_POSIX_MESSAGES_H_
