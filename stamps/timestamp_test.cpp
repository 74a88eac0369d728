/*
 * Compares the formatted line with exact strings for a table of times and separators, then does
 * the same through a source whose clock is fixed. No test here reads the real clock.
 */
#include "stamps/timestamp.h"

#include <gtest/gtest.h>

#include <string>

namespace slimmk {

namespace {

struct FormatCase {
  LocalTime time;
  DateTimeSeparators separators;
  const char* text;
};

TEST(FormatTimestamp, WritesTheLocalDateAndTimeWithTheSeparators) {
  const DateTimeSeparators slash_colon{'/', ':'};
  const FormatCase cases[] = {
      // The milliseconds are dropped, never rounded into the seconds.
      {{2000, 1, 2, 3, 4, 5, 999}, slash_colon, "Last Modified: 2000/01/02 03:04:05"},
      {{1999, 12, 31, 23, 59, 59, 0}, slash_colon, "Last Modified: 1999/12/31 23:59:59"},
      // The 24-hour clock.
      {{2000, 1, 2, 0, 0, 0, 0}, slash_colon, "Last Modified: 2000/01/02 00:00:00"},
      {{2000, 1, 2, 12, 0, 0, 0}, slash_colon, "Last Modified: 2000/01/02 12:00:00"},
      {{2000, 1, 2, 13, 0, 0, 0}, slash_colon, "Last Modified: 2000/01/02 13:00:00"},
      // The colon after the words is text, not a time separator.
      {{2000, 1, 2, 3, 4, 5, 0}, {'-', '.'}, "Last Modified: 2000-01-02 03.04.05"},
      {{987, 6, 7, 8, 9, 10, 0}, slash_colon, "Last Modified: 0987/06/07 08:09:10"},
      {{5, 6, 7, 8, 9, 10, 0}, slash_colon, "Last Modified: 0005/06/07 08:09:10"},
  };
  for (const FormatCase& c : cases) {
    std::string text = FormatTimestamp(c.time, c.separators);
    EXPECT_EQ(c.text, text);
    // The label with its trailing space takes 15 characters, the date 10, the space 1 and the time
    // 8; the years 987 and 5 reach 34 only through zero padding.
    EXPECT_EQ(34u, text.size());
  }
}

LocalTime FixedClock() { return LocalTime{2000, 1, 2, 3, 4, 5, 999}; }

TEST(TimestampSource, FormatsTheClockReadingWithItsSeparators) {
  TimestampSource source(FixedClock, DateTimeSeparators{'-', '.'});
  EXPECT_EQ("Last Modified: 2000-01-02 03.04.05", source.TimestampText());
  // The clock reading stays the same, so only the separators can alter the text; this also pins
  // the defaults to slash and colon.
  source.SetSeparators(DateTimeSeparators{});
  EXPECT_EQ("Last Modified: 2000/01/02 03:04:05", source.TimestampText());
}

}  // namespace

}  // namespace slimmk
