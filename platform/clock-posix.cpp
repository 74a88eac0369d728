#include <sys/time.h>
#include <time.h>

#include "platform/clock.h"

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
