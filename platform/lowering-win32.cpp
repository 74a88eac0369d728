#include <windows.h>

#include "platform/lowering.h"

void LowerAnsiBuffer(char* buf, std::size_t size) {
  // CharLowerBuffA takes a DWORD length; a longer line is lowered in pieces. A piece boundary
  // could split a double-byte character, which only matters for text no needle can match.
  constexpr std::size_t kPiece = 1u << 30;
  while (size > 0) {
    DWORD n = static_cast<DWORD>(size < kPiece ? size : kPiece);
    CharLowerBuffA(buf, n);
    buf += n;
    size -= n;
  }
}
