// The Windows side of the locale, where its parts can be tested on their own.
#ifndef SLIMMK_PLATFORM_LOCALE_WIN32_H_
#define SLIMMK_PLATFORM_LOCALE_WIN32_H_

#include <string_view>

namespace slimmk {

// A locale's separator value (`value`, as GetLocaleInfoW gives it, without its NUL) as the one
// byte it is in `code_page`; `fallback` where it is not exactly one character that the code page
// holds as one printable byte, as it is and not by a best fit.
char SeparatorInCodePage(std::wstring_view value, unsigned code_page, char fallback);

}  // namespace slimmk

#endif  // SLIMMK_PLATFORM_LOCALE_WIN32_H_
