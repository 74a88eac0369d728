// The time stamp against the POSIX system's locale and clock.
#include <gtest/gtest.h>
#include <locale.h>
#include <stdlib.h>
#include <time.h>

#include <string>

#include "stamps/timestamp.h"

namespace slimmk {

namespace {

LocalTime FixedClock() { return LocalTime{2000, 1, 2, 3, 4, 5, 999}; }

// Runs RefreshSeparators with `name` as the thread's time locale; false when the locale is not
// installed.
bool RefreshUnderLocale(TimestampSource& source, const char* name) {
  locale_t locale = newlocale(LC_TIME_MASK, name, nullptr);
  if (locale == nullptr) return false;
  locale_t previous = uselocale(locale);
  source.RefreshSeparators();
  uselocale(previous);
  freelocale(locale);
  return true;
}

TEST(TimestampSystemTest, RefreshTakesTheSeparatorsOfTheLocaleInForce) {
  TimestampSource source(FixedClock);
  if (!RefreshUnderLocale(source, "de_DE.UTF-8"))
    GTEST_SKIP() << "locale de_DE.UTF-8 is not installed (tools/install-deps)";
  // Taken once and kept: the locale in force when the text is made does not matter.
  EXPECT_EQ("Last Modified: 2000.01.02 03:04:05", source.TimestampText());

  ASSERT_TRUE(RefreshUnderLocale(source, "C"));
  EXPECT_EQ("Last Modified: 2000/01/02 03:04:05", source.TimestampText());
}

// The system clock in local time: with a zone far from UTC, a reading in UTC would show.
TEST(TimestampSystemTest, ReadsTheSystemClockInLocalTime) {
  const char* old_tz = getenv("TZ");
  std::string saved = old_tz ? old_tz : "";
  setenv("TZ", "JST-9", 1);
  tzset();

  auto format = [](time_t seconds) {
    tm local;
    localtime_r(&seconds, &local);
    char text[64];
    strftime(text, sizeof text, "Last Modified: %Y/%m/%d %H:%M:%S", &local);
    return std::string(text);
  };
  time_t before = time(nullptr);
  std::string text = TimestampSource().TimestampText();
  time_t after = time(nullptr);
  const std::string earliest = format(before), latest = format(after);

  if (old_tz) {
    setenv("TZ", saved.c_str(), 1);
  } else {
    unsetenv("TZ");
  }
  tzset();

  EXPECT_TRUE(text == earliest || text == latest) << text << " is not " << earliest;
}

}  // namespace

}  // namespace slimmk
