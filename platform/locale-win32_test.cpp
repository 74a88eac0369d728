#include "platform/locale.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "platform/locale-win32.h"

namespace slimmk {
namespace {

// The separator as a byte of each code page a Windows may run in, UTF-8 (65001) among them, where
// the conversion takes none of the flags the others need.
TEST(SeparatorInCodePage, OneByteOfTheCodePageOrTheFallback) {
  const struct {
    const wchar_t* value;
    unsigned code_page;
    char expected;
  } cases[] = {
      {L".", 65001, '.'},        {L"-", 65001, '-'},
      {L"\u00B7", 65001, '#'},                            // two bytes in UTF-8
      {L"\u3001", 65001, '#'},                            // three
      {L".", 932, '.'},          {L"\u3001", 932, '#'},   // a double-byte character
      {L"\u00B7", 1252, '\xB7'}, {L"\u2215", 1252, '#'},  // no best fit to "/"
      {L"\u2236", 932, '#'},                              // nor to ":"
      {L".", 1251, '.'},         {L"\t", 65001, '#'},     // a control byte
      {L"", 65001, '#'},         {L"..", 65001, '#'},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SeparatorInCodePage(c.value, c.code_page, '#'), c.expected)
        << c.code_page << " " << static_cast<unsigned>(c.value[0]);
  }
}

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
