// Taking the program's arguments apart from the one command-line string that the system hands
// to a Windows program.
#ifndef SLIMMK_APP_COMMAND_LINE_H_
#define SLIMMK_APP_COMMAND_LINE_H_

#include <cstddef>
#include <string>
#include <string_view>

namespace slimmk {

// The longest token; longer runs go on as the next token.
inline constexpr std::size_t kMaxCommandLineToken = 4096;

// Token `index` of `command_line` (0 is the program's name), empty when there are fewer tokens.
// Tokens are separated by bytes 1 to 32; a pair of double quotes between tokens counts as
// space; a double quote opens a run, up to the next double quote, in which spaces stay; the
// quotes themselves are dropped; a backslash is an ordinary byte. A NUL byte ends the line.
std::string CommandLineToken(std::string_view command_line, int index);

// The first argument: token 1.
inline std::string FirstArgument(std::string_view command_line) {
  return CommandLineToken(command_line, 1);
}

}  // namespace slimmk

#endif  // SLIMMK_APP_COMMAND_LINE_H_
