/*
 * Fills a LocalTime from the local time that Windows reports.
 */
#include <windows.h>

#include "platform/clock.h"

LocalTime ReadLocalClock() {
  SYSTEMTIME st;
  GetLocalTime(&st);
  return LocalTime{st.wYear,   st.wMonth,  st.wDay,         st.wHour,
                   st.wMinute, st.wSecond, st.wMilliseconds};
}
