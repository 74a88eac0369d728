#include <windows.h>

#include "platform/locale-win32.h"
#include "platform/locale.h"
#include "platform/time_format_separators.h"

namespace slimmk {

namespace {

// The code pages whose conversion takes neither WC_NO_BEST_FIT_CHARS nor a used-default flag:
// the call fails with them. Each writes every character as itself or not at all (UTF-8 and
// UTF-7 hold every character, the others have no best fit), so one byte is the character.
bool TakesNoBestFitFlags(unsigned code_page) {
  return code_page == CP_UTF8 || code_page == CP_UTF7 || code_page == 42 ||
         (code_page >= 50220 && code_page <= 50229) || (code_page >= 57002 && code_page <= 57011);
}

// The page is written in the code page's bytes, so a separator is taken only where it is one
// byte there: a one-character value that the code page holds as one byte. A longer value (also
// one double-byte character) and an empty one keep the default, and so does a control byte.
char ReadSeparator(LCTYPE type, char fallback) {
  wchar_t wide[3] = {0, 0, 0};
  const int n = GetLocaleInfoW(GetThreadLocale(), type, wide, 3);
  if (n <= 0) return fallback;
  return SeparatorInCodePage(std::wstring_view(wide, static_cast<std::size_t>(n - 1)), GetACP(),
                             fallback);
}

}  // namespace

char SeparatorInCodePage(std::wstring_view value, unsigned code_page, char fallback) {
  if (value.size() != 1) return fallback;
  char bytes[8] = {};
  BOOL used_default = FALSE;
  const bool plain = TakesNoBestFitFlags(code_page);
  const int n = WideCharToMultiByte(
      code_page, plain ? (code_page == CP_UTF8 ? WC_ERR_INVALID_CHARS : 0) : WC_NO_BEST_FIT_CHARS,
      value.data(), 1, bytes, sizeof bytes, nullptr, plain ? nullptr : &used_default);
  if (n != 1 || used_default || !IsPrintableSeparator(bytes[0])) return fallback;
  return bytes[0];
}

bool IsAnsiLeadByte(unsigned char byte) { return IsDBCSLeadByte(byte) != 0; }

LocalTime ReadLocalClock() {
  SYSTEMTIME st;
  GetLocalTime(&st);
  return LocalTime{st.wYear,   st.wMonth,  st.wDay,         st.wHour,
                   st.wMinute, st.wSecond, st.wMilliseconds};
}

DateTimeSeparators ReadLocaleSeparators() {
  DateTimeSeparators defaults;
  return DateTimeSeparators{ReadSeparator(LOCALE_SDATE, defaults.date),
                            ReadSeparator(LOCALE_STIME, defaults.time)};
}

}  // namespace slimmk
