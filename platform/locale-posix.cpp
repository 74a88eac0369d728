#include <langinfo.h>
#include <sys/time.h>
#include <time.h>

#include "platform/locale.h"
#include "platform/time_format_separators.h"

namespace slimmk {

bool IsAnsiLeadByte(unsigned char b) {
  return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

LocalTime ReadLocalClock() {
  timeval tv;
  gettimeofday(&tv, nullptr);
  time_t seconds = tv.tv_sec;
  tm local{};
  // Fails only for a clock beyond the years that tm can hold; the reading is then the zero time.
  if (localtime_r(&seconds, &local) == nullptr) return LocalTime{};
  return LocalTime{local.tm_year + 1900,
                   local.tm_mon + 1,
                   local.tm_mday,
                   local.tm_hour,
                   local.tm_min,
                   local.tm_sec,
                   static_cast<int>(tv.tv_usec / 1000)};
}

// POSIX locales name no separators of their own: they are the ones that the locale's date and
// time formats (of LC_TIME) put between their fields.
DateTimeSeparators ReadLocaleSeparators() {
  return SeparatorsFromFormats(nl_langinfo(D_FMT), nl_langinfo(T_FMT));
}

}  // namespace slimmk
