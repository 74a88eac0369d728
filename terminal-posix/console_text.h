#ifndef SLIMMK_TERMINAL_POSIX_CONSOLE_TEXT_H_
#define SLIMMK_TERMINAL_POSIX_CONSOLE_TEXT_H_

#include <optional>
#include <string>

namespace slimmk {

// The program's own Shift-JIS text in the terminal's character set, for display only. Where the
// terminal cannot show a character a stand-in is used; where no conversion exists at all the
// bytes are returned unchanged.
std::string ToConsoleText(const std::string& shift_jis);

// UTF-8 text (a folder's name) in the terminal's character set, as ToConsoleText.
std::string Utf8ToConsoleText(const std::string& utf8);

// Text typed in the terminal's character set as UTF-8; nullopt when it is not valid there.
std::optional<std::string> FromConsoleText(const std::string& text);

}  // namespace slimmk

#endif  // SLIMMK_TERMINAL_POSIX_CONSOLE_TEXT_H_
