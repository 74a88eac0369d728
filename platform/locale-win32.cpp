#include <windows.h>

#include "platform/locale.h"
#include "platform/time_format_separators.h"

namespace slimmk {

namespace {

// A 2-byte buffer holds a one-byte value and its terminating zero; a longer value (also one
// double-byte character) does not fit and the default stays. An empty value has no byte to
// write, so it keeps the default too, and so does a control byte.
char ReadSeparator(LCTYPE type, char fallback) {
  char buf[2] = {0, 0};
  if (GetLocaleInfoA(GetThreadLocale(), type, buf, sizeof buf) > 0 &&
      IsPrintableSeparator(buf[0])) {
    return buf[0];
  }
  return fallback;
}

}  // namespace

// CharLowerBuffA follows the code page, and on a double-byte code page it may treat a second
// byte that looks like an ASCII letter differently from a lone one: the finds make lowered
// copies here (the build sets SLIMMK_LOWERING_KEEPS_ASCII to 0).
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
