// The system's lowering of ANSI text, which the case-insensitive find uses.
#ifndef SLIMMK_PLATFORM_LOWERING_H_
#define SLIMMK_PLATFORM_LOWERING_H_

#include <cstddef>

// Lowers `size` bytes at `buf` in place. Keeps the length and the place of every byte, and
// always lowers ASCII A-Z to a-z.
void LowerAnsiBuffer(char* buf, std::size_t size);

#endif  // SLIMMK_PLATFORM_LOWERING_H_
