#include <sys/time.h>
#include <time.h>

#include "platform/locale.h"

namespace slimmk {

// ASCII only, as on every other system: the needles the program searches for are plain ASCII.
void LowerAnsiBuffer(char* buf, std::size_t size) {
  for (std::size_t i = 0; i < size; ++i) {
    if (buf[i] >= 'A' && buf[i] <= 'Z') buf[i] = static_cast<char>(buf[i] + ('a' - 'A'));
  }
}

bool IsAnsiLeadByte(unsigned char b) {
  return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

// The browser's clock in its own time zone: Emscripten's localtime_r asks the page's Date.
LocalTime ReadLocalClock() {
  timeval tv;
  gettimeofday(&tv, nullptr);
  time_t seconds = tv.tv_sec;
  tm local{};
  if (localtime_r(&seconds, &local) == nullptr) return LocalTime{};
  return LocalTime{local.tm_year + 1900,
                   local.tm_mon + 1,
                   local.tm_mday,
                   local.tm_hour,
                   local.tm_min,
                   local.tm_sec,
                   static_cast<int>(tv.tv_usec / 1000)};
}

// A browser names no date and time separators to a page: the footer keeps the program's own
// "/" and ":".
DateTimeSeparators ReadLocaleSeparators() { return DateTimeSeparators{}; }

}  // namespace slimmk
