#include "rewrite/ascii.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

#include "rewrite/export_layout.h"
#include "rewrite/line_list.h"
#include "rewrite/page_encoding.h"
#include "rewrite/page_text.h"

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

// The C library's classification and lowering follow LC_CTYPE: in Turkish "I" lowers to the
// dotless i, in Latin-1 0xC3 is a letter. None of that may reach a decision about a page.
class UnderLocale : public testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    ASSERT_NE(std::setlocale(LC_ALL, GetParam()), nullptr) << GetParam() << " (tools/install-deps)";
  }
  void TearDown() override { std::setlocale(LC_ALL, "C"); }
};

TEST_P(UnderLocale, DecidesAsInEveryOther) {
  // A declared ISO-8859-1 is the page's charset, not windows-1252 for a name not understood.
  EncodingSniffer no_bytes;
  EXPECT_EQ(DecidePageEncoding(false, "ISO-8859-1", no_bytes).name, "ISO-8859-1");
  EXPECT_EQ(CharsetFromName("ISO-8859-1"), PageCharset::kOtherAscii);
  EXPECT_EQ(CharsetFromName("SHIFT_JIS"), PageCharset::kShiftJis);

  // An IE5 export that declares Shift_JIS keeps the classic rules.
  TStringList document;
  document.SetText(
      "<!DOCTYPE NETSCAPE-Bookmark-file-1><META CONTENT=\"text/html; charset=Shift_JIS\">\r\n"
      "<!-- This is an automatically generated file.\r\nIt will be read and overwritten.\r\n"
      "Do Not Edit! -->\r\n<TITLE>Bookmarks</TITLE>\r\n<H1>Bookmarks</H1>\r\n<DL><p>\r\n"
      "    <DT><H3 FOLDED ADD_DATE=\"1\">\x83\x8A\x83\x93\x83\x4E</H3>\r\n</DL><p>\r\n");
  EXPECT_TRUE(IsClassicExport(document));

  // A byte outside ASCII is no letter of a reference's name: "&" before it is written "&amp;",
  // and the byte, no UTF-8 on its own, the replacement character.
  std::string out;
  AppendPageText(out, "&\xC3;", PageCharset::kUtf8, TextPlace::kContent);
  EXPECT_EQ(out, "&amp;\xEF\xBF\xBD;");
}

INSTANTIATE_TEST_SUITE_P(Locales, UnderLocale,
                         testing::Values("C", "C.UTF-8", "tr_TR.ISO-8859-9", "de_DE.ISO-8859-1",
                                         "ja_JP.EUC-JP", "ja_JP.UTF-8"),
                         [](const testing::TestParamInfo<const char*>& info) {
                           std::string name = info.param;
                           for (char& c : name) {
                             if (!IsAsciiAlnum(c)) c = '_';
                           }
                           return name;
                         });

}  // namespace

}  // namespace slimmk
