#include "rewrite/ascii.h"

#include <gtest/gtest.h>

#include <string>

namespace slimmk {

namespace {

TEST(Ascii, ClassifiesAsciiOnly) {
  for (int b = 0; b < 256; ++b) {
    const char c = static_cast<char>(b);
    const bool upper = b >= 'A' && b <= 'Z', lower = b >= 'a' && b <= 'z';
    const bool digit = b >= '0' && b <= '9';
    EXPECT_EQ(IsAsciiAlpha(c), upper || lower) << b;
    EXPECT_EQ(IsAsciiDigit(c), digit) << b;
    EXPECT_EQ(IsAsciiAlnum(c), upper || lower || digit) << b;
    EXPECT_EQ(IsAsciiHexDigit(c), digit || (b >= 'a' && b <= 'f') || (b >= 'A' && b <= 'F')) << b;
    EXPECT_EQ(AsciiLower(c), upper ? static_cast<char>(b + 32) : c) << b;
  }
}

TEST(Ascii, ComparesApartFromAsciiCase) {
  struct Case {
    std::string a, b;
    bool equal;
  } cases[] = {
      {"<META", "<meta", true},
      {"ChArSeT", "charset", true},
      {"", "", true},
      {"a", "ab", false},
      {"[", "{", false},        // 0x5B and 0x7B are 32 apart but no letters
      {"@", "`", false},        // nor are 0x40 and 0x60
      {"\xC0", "\xE0", false},  // Latin-1's À and à: no case outside ASCII
      {"\xDD", "i", false},     // Turkish İ is no i
      {"\x83"
       "A",
       "\x83"
       "a",
       true},  // a Shift-JIS second byte is a byte like any other
  };
  for (const Case& c : cases) {
    EXPECT_EQ(EqualNoCase(c.a, c.b), c.equal) << c.a << " / " << c.b;
    EXPECT_EQ(StartsWithNoCase(c.a + "tail", c.b), c.equal) << c.a << " / " << c.b;
  }
  EXPECT_TRUE(StartsWithNoCase("A HREF=\"x\"", "a href"));
  EXPECT_FALSE(StartsWithNoCase("A HRE", "a href"));
}

TEST(Ascii, FindsTheFirstPlaceApartFromAsciiCase) {
  constexpr std::size_t npos = std::string_view::npos;
  struct Case {
    std::string text, needle;
    std::size_t at;
  } cases[] = {
      {"<dt><A HREF", "<DT>", 0},
      {"xx<Meta charset", "<META", 2},
      {"<DT><DT>", "<dt>", 0},
      {"add_dat", "ADD_DATE", npos},  // longer than what is left
      {"", "x", npos},
      {"abc", "", npos},                 // an empty needle stands nowhere
      {"CHARSETcharset", "charset", 0},  // letters only: tried at every offset
      {"xCHARSE charset", "charset", 8},
      {"FOLDED  ADD_DATE FOLDED ADD_DATE", "folded add_date", 17},  // anchored on the blank
      {"\xC0\xE0", "\xE0", 1},  // bytes outside ASCII match only themselves
      {"F\xDDLE-1", "file", npos},
      {"_a_d_ADD_DATE", "add_date", 5},  // anchors that begin no match
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FindNoCase(c.text, c.needle), c.at) << c.text << " / " << c.needle;
  }
}

}  // namespace

}  // namespace slimmk
