// The system's lowering of ANSI text, which the case-insensitive find uses.
#ifndef SLIMMK_PLATFORM_LOWERING_H_
#define SLIMMK_PLATFORM_LOWERING_H_

#include <cstddef>

// Lowers `size` bytes at `buf` in place. Keeps the length and the place of every byte, and
// always lowers ASCII A-Z to a-z.
void LowerAnsiBuffer(char* buf, std::size_t size);

// True when that lowering works byte by byte, lowers an ASCII byte exactly as A-Z to a-z, and
// never makes an ASCII byte of any other: then an ASCII needle can be matched against the
// unlowered text by comparing each byte's ASCII lower case, without lowered copies.
bool LoweringKeepsAscii();

#endif  // SLIMMK_PLATFORM_LOWERING_H_
