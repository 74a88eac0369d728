// What the user's locale decides for the program: which bytes begin a double-byte character of
// its own texts, the local time and the separators written between its fields. Nothing of the
// page but the footer's separators: letter case is ASCII's everywhere (rewrite/ascii.h).
// Implemented per system in locale-posix.cpp / locale-win32.cpp.
#ifndef SLIMMK_PLATFORM_LOCALE_H_
#define SLIMMK_PLATFORM_LOCALE_H_

#include <cstddef>

namespace slimmk {

// True for the first byte of a double-byte character of the program's own texts (its messages
// and dialog texts): the ANSI code page on Windows, Shift-JIS elsewhere, where the program's
// texts are Shift-JIS whatever the locale.
bool IsAnsiLeadByte(unsigned char byte);

// A reading of the local wall clock.
struct LocalTime {
  int year = 0;
  int month = 1;  // 1..12
  int day = 1;    // 1..31
  int hour = 0;   // 0..23
  int minute = 0;
  int second = 0;
  int millisecond = 0;
};

LocalTime ReadLocalClock();

struct DateTimeSeparators {
  char date = '/';
  char time = ':';
};

// The user's locale's separators between date fields and between time fields, where each is a
// single byte; "/" and ":" otherwise.
DateTimeSeparators ReadLocaleSeparators();

}  // namespace slimmk

#endif  // SLIMMK_PLATFORM_LOCALE_H_
