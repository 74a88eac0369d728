#include "platform/locale.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

namespace slimmk {
namespace {

// Switches the thread's locale for one test.
class ThreadLocale : public testing::Test {
 protected:
  void TearDown() override { SetThreadLocale(saved_); }
  static DateTimeSeparators ReadFor(LCID locale) {
    SetThreadLocale(locale);
    return ReadLocaleSeparators();
  }
  // The separator value as the locale has it, whatever its length.
  static std::string Value(LCID locale, LCTYPE type) {
    char buf[16] = {};
    GetLocaleInfoA(locale, type, buf, sizeof buf);
    return buf;
  }

  LCID saved_ = GetThreadLocale();
};

TEST_F(ThreadLocale, JapaneseHasSlashAndColon) {
  DateTimeSeparators sep =
      ReadFor(MAKELCID(MAKELANGID(LANG_JAPANESE, SUBLANG_DEFAULT), SORT_DEFAULT));
  EXPECT_EQ(sep.date, '/');
  EXPECT_EQ(sep.time, ':');
}

TEST_F(ThreadLocale, OneByteSeparatorsOfTheThreadLocaleAreTaken) {
  LCID german = MAKELCID(MAKELANGID(LANG_GERMAN, SUBLANG_GERMAN), SORT_DEFAULT);
  ASSERT_EQ(Value(german, LOCALE_SDATE), ".");
  DateTimeSeparators sep = ReadFor(german);
  EXPECT_EQ(sep.date, '.');
  EXPECT_EQ(sep.time, Value(german, LOCALE_STIME)[0]);
}

TEST_F(ThreadLocale, LongerSeparatorGivesTheDefault) {
  // Hungarian writes ". " between the parts of a date: two bytes do not fit.
  LCID hungarian = MAKELCID(MAKELANGID(LANG_HUNGARIAN, SUBLANG_DEFAULT), SORT_DEFAULT);
  ASSERT_GT(Value(hungarian, LOCALE_SDATE).size(), 1u);
  EXPECT_EQ(ReadFor(hungarian).date, '/');
}

}  // namespace
}  // namespace slimmk
