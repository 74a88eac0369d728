#include <windows.h>

#include "platform/locale_separators.h"

namespace {

// A 2-byte buffer holds a one-byte value and its terminating zero; a longer value (also one
// double-byte character) does not fit and the default stays. An empty value has no byte to
// write, so it keeps the default too.
char ReadSeparator(LCTYPE type, char fallback) {
  char buf[2] = {0, 0};
  if (GetLocaleInfoA(GetThreadLocale(), type, buf, sizeof buf) > 0 && buf[0] != '\0') {
    return buf[0];
  }
  return fallback;
}

}  // namespace

DateTimeSeparators ReadLocaleSeparators() {
  DateTimeSeparators defaults;
  return DateTimeSeparators{ReadSeparator(LOCALE_SDATE, defaults.date),
                            ReadSeparator(LOCALE_STIME, defaults.time)};
}
