#include "platform/time_format_separators.h"

#include <gtest/gtest.h>

namespace slimmk {

namespace {

struct FormatCase {
  const char* format;
  char separator;
};

TEST(DateFieldSeparator, IsTheSingleByteBetweenTheFirstTwoDateFields) {
  const FormatCase cases[] = {
      {"%m/%d/%y", '/'},    {"%d.%m.%Y", '.'},
      {"%Y-%m-%d", '-'},    {"%d.%m.%Y.", '.'},    // a trailing point is no separator
      {"%-d.%-m.%Y", '.'},                         // glibc's flags
      {"%Od-%Om-%Oy", '-'},                        // alternative digits
      {"%d//%m//%Ey", '/'}, {"%A %e.%m.%Y", '.'},  // the weekday in front does not count
      {"%d %b, %Y", ' '},                          // a month name is a field like any other
      {"%D", '/'},          {"%F", '-'},
      {"%d%%%m", '%'},      {"%d\xB7%m\xB7%Y", '\xB7'},  // one byte of a single-byte character set
  };
  for (const FormatCase& c : cases) {
    SCOPED_TRACE(c.format);
    EXPECT_EQ(c.separator, FieldSeparator(c.format, FieldKind::kDate, '/'));
  }
}

TEST(DateFieldSeparator, FallsBackWhenThereIsNoSingleByte) {
  const char* cases[] = {
      "%Y\xE5\xB9\xB4%m\xE6\x9C\x88%d\xE6\x97\xA5",  // %Y年%m月%d日 in UTF-8
      "%Y\x94\x4E%m\x8C\x8E%d\x93\xFA",              // the same in Shift-JIS
      "%Y. %m. %d.",                                 // two bytes
      "%Y%m%d",                                      // nothing between the fields
      "%d%a%m",                                      // a conversion between the fields
      "%d",                                          // one field
      "%A",                                          // none
      "",
      "%",
      "%d.%",
      "%d\n%m\n%Y",  // control bytes would break the page's CR LF lines
      "%d%n%m%n%Y",
      "%d\r%m\r%Y",
      "%d%t%m",
      "%d\x7F%m",
  };
  for (const char* format : cases) {
    SCOPED_TRACE(format);
    EXPECT_EQ('/', FieldSeparator(format, FieldKind::kDate, '/'));
    EXPECT_EQ('#', FieldSeparator(format, FieldKind::kDate, '#'));
  }
}

TEST(TimeFieldSeparator, IsTheSingleByteBetweenTheFirstTwoTimeFields) {
  const FormatCase cases[] = {
      {"%H:%M:%S", ':'},
      {"%H.%M.%S", '.'},
      {"%T", ':'},
      {"%R", ':'},
      {"%r", ':'},
      {"%l:%M:%S %p", ':'},
      {"%OI:%OM:%OS %p", ':'},
      {"%p%I.%M.%S %Z", '.'},  // am/pm and the zone are not fields
      {"%Z %I:%M:%S %p", ':'},
      {"kl. %H.%M %z", '.'},  // text before the first field does not count
      {"%H\xE6\x99\x82%M\xE5\x88\x86%S\xE7\xA7\x92", ':'},  // %H時%M分%S秒 in UTF-8
      {"%H", ':'},
      {"", ':'},
      {"%d.%m.%Y", ':'},  // date fields are not time fields
      {"%H\n%M\n%S", ':'},
      {"%H\r%M", ':'},
      {"%H%n%M", ':'},
  };
  for (const FormatCase& c : cases) {
    SCOPED_TRACE(c.format);
    EXPECT_EQ(c.separator, FieldSeparator(c.format, FieldKind::kTime, ':'));
  }
}

TEST(SeparatorsFromFormats, TakesTheDateSeparatorFromTheDateFormatAndTheTimeOneFromTheTimeFormat) {
  DateTimeSeparators dotted = SeparatorsFromFormats("%d.%m.%Y", "%H.%M.%S");
  EXPECT_EQ('.', dotted.date);
  EXPECT_EQ('.', dotted.time);

  DateTimeSeparators japanese = SeparatorsFromFormats("%Y\xE5\xB9\xB4%m\xE6\x9C\x88%d\xE6\x97\xA5",
                                                      "%H\xE6\x99\x82%M\xE5\x88\x86%S\xE7\xA7\x92");
  EXPECT_EQ('/', japanese.date);
  EXPECT_EQ(':', japanese.time);

  DateTimeSeparators mixed = SeparatorsFromFormats("%Y-%m-%d", "%T");
  EXPECT_EQ('-', mixed.date);
  EXPECT_EQ(':', mixed.time);
}

}  // namespace

}  // namespace slimmk
