#include <windows.h>

#include "platform/locale.h"
#include "platform/time_format_separators.h"

namespace slimmk {

namespace {

// The page is written in the code page's bytes, so a separator is taken only where it is one
// byte there: a one-character value that the code page holds as one byte. A longer value (also
// one double-byte character) and an empty one keep the default, and so does a control byte.
char ReadSeparator(LCTYPE type, char fallback) {
  wchar_t wide[3] = {0, 0, 0};
  const int n = GetLocaleInfoW(GetThreadLocale(), type, wide, 3);
  if (n != 2) return fallback;
  char bytes[4] = {0, 0, 0, 0};
  BOOL used_default = FALSE;
  if (WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide, 1, bytes, sizeof bytes, nullptr,
                          &used_default) != 1 ||
      used_default || !IsPrintableSeparator(bytes[0])) {
    return fallback;
  }
  return bytes[0];
}

}  // namespace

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
