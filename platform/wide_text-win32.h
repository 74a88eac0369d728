// Text at the Windows boundary: the program holds paths and its own texts as UTF-8 and hands
// the system UTF-16 only at the call. Nothing outside the Win32 files sees UTF-16.
#ifndef SLIMMK_PLATFORM_WIDE_TEXT_WIN32_H_
#define SLIMMK_PLATFORM_WIDE_TEXT_WIN32_H_

#include <string>
#include <string_view>

namespace slimmk {

// UTF-8 as the system's wide calls take it. Bytes that are no UTF-8 become U+FFFD: such a
// name names no file, and a message still shows the rest.
std::wstring WideFromUtf8(std::string_view utf8);

// The system's UTF-16 as UTF-8; a lone surrogate (a name Windows allows but no UTF holds)
// becomes U+FFFD.
std::string Utf8FromWide(std::wstring_view wide);

// Text in a code page (the program's Shift-JIS literals: 932) as UTF-16.
std::wstring WideFromCodePage(std::string_view bytes, unsigned code_page);

}  // namespace slimmk

#endif  // SLIMMK_PLATFORM_WIDE_TEXT_WIN32_H_
