#include "platform/lowering.h"

// ASCII only, whatever the locale: the needles the program searches for are plain ASCII, and
// a locale-dependent tolower could touch the second byte of a Shift-JIS character.
void LowerAnsiBuffer(char* buf, std::size_t size) {
  for (std::size_t i = 0; i < size; ++i) {
    if (buf[i] >= 'A' && buf[i] <= 'Z') buf[i] = static_cast<char>(buf[i] + ('a' - 'A'));
  }
}

bool LoweringKeepsAscii() { return true; }
