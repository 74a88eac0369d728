// One character in one of the Japanese multi-byte encodings, through the system's converter.
// Implemented per system in text_encoding-posix.cpp (iconv) / text_encoding-win32.cpp.
#ifndef SLIMMK_PLATFORM_TEXT_ENCODING_H_
#define SLIMMK_PLATFORM_TEXT_ENCODING_H_

#include <string>

namespace slimmk {

enum class JapaneseEncoding { kShiftJis, kEucJp };

// The bytes of the Unicode character `code_point`; empty when the encoding cannot hold it.
std::string EncodeCharacter(char32_t code_point, JapaneseEncoding encoding);

}  // namespace slimmk

#endif  // SLIMMK_PLATFORM_TEXT_ENCODING_H_
