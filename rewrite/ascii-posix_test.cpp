// The decisions about a page under the C library's locales: a POSIX terminal program sets the
// user's locale, so whatever follows LC_CTYPE would reach the page there.
#include <gtest/gtest.h>

#include <clocale>
#include <string>

#include "rewrite/ascii.h"
#include "rewrite/export_layout.h"
#include "rewrite/line_list.h"
#include "rewrite/page_encoding.h"
#include "rewrite/page_text.h"

namespace slimmk {

namespace {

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
