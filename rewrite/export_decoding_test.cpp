/*
 * Checks that an export's form is told from its bytes, that the bytes are turned into UTF-8 or
 * EUC-JP, and that the result is split into lines again. Tables of cases run the detection and the
 * two conversions on plain strings. The last tests load a TStringList first, since decoding and
 * the dropping of NUL bytes work on what the list has loaded.
 */
#include "rewrite/export_decoding.h"

#include <gtest/gtest.h>

#include <string>

#include "rewrite/line_list.h"

namespace slimmk {

namespace {

using namespace std::string_literals;

// Units go out as they are, without a check of surrogate pairs, so broken UTF-16 can be built too.
// U+304A gives 30 4A in big-endian order and 4A 30 in little-endian.
std::string Utf16(std::u16string_view text, bool big_endian, bool bom) {
  std::string out;
  if (bom) out += big_endian ? "\xFE\xFF" : "\xFF\xFE";
  for (char16_t unit : text) {
    const char high = static_cast<char>(unit >> 8), low = static_cast<char>(unit & 0xFF);
    out += big_endian ? high : low;
    out += big_endian ? low : high;
  }
  return out;
}

const std::string kBom = "\xEF\xBB\xBF";

// Without a byte order mark the opening "<!" tells the byte order: 3C 00 21 00 is little-endian,
// 00 3C 00 21 big-endian.
TEST(ExportDecoding, FindsWhatTheBytesAre) {
  struct Case {
    const char* name;
    std::string bytes;
    ExportForm form;
  } cases[] = {
      {"UTF-8", "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n\xE3\x81\x8A", ExportForm::kAsIs},
      {"Shift-JIS", "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n\x82\xA8", ExportForm::kAsIs},
      {"UTF-16 LE, BOM", Utf16(u"<!DOCTYPE", false, true), ExportForm::kUtf16Le},
      {"UTF-16 BE, BOM", Utf16(u"<!DOCTYPE", true, true), ExportForm::kUtf16Be},
      {"UTF-16 LE, no BOM", Utf16(u"<!DOCTYPE", false, false), ExportForm::kUtf16Le},
      {"UTF-16 BE, no BOM", Utf16(u"<!DOCTYPE", true, false), ExportForm::kUtf16Be},
      {"ISO-2022-JP", "<A>\x1B$B$*5$\x1B(B</A>", ExportForm::kIso2022Jp},
      // An escape to ASCII alone, or eight-bit bytes beside one, is no ISO-2022-JP.
      {"escape to ASCII only", "<A>\x1B(Bx</A>", ExportForm::kAsIs},
      {"eight-bit bytes too", "<A>\x1B$B$*\x1B(B\x82\xA8</A>", ExportForm::kAsIs},
  };
  for (const Case& c : cases) EXPECT_EQ(FindExportForm(c.bytes), c.form) << c.name;
}

// U+1F600 is the pair D83D DE00: 0x10000 + (0x3D << 10) + 0x200. The case with a NUL gives its
// length or uses the s suffix, as a plain literal would end there.
TEST(ExportDecoding, Utf16AsUtf8) {
  struct Case {
    const char* name;
    std::u16string text;
    // A literal is split where a hex digit follows an escape: "\xBDa" would be read as one escape.
    std::string utf8;  // after the BOM
  } cases[] = {
      {"ASCII and kana", u"<A>\u304A\u6C17</A>", "<A>\xE3\x81\x8A\xE6\xB0\x97</A>"},
      {"beyond the BMP", u"\U0001F600", "\xF0\x9F\x98\x80"},
      // The first low surrogate, DC00, pairs like any other.
      {"low surrogate DC00", u"\U00010000\U0001F400", "\xF0\x90\x80\x80\xF0\x9F\x90\x80"},
      {"a lone high surrogate", std::u16string(1, u'\xD83D') + u"a",
       "\xEF\xBF\xBD"
       "a"},
      {"a lone low surrogate", std::u16string(1, u'\xDE00'), "\xEF\xBF\xBD"},
      {"line breaks and a NUL stay", std::u16string(u"a\r\nb\0c", 6), "a\r\nb\0c"s},
  };
  for (const Case& c : cases) {
    for (bool big_endian : {false, true}) {
      EXPECT_EQ(Utf8FromUtf16(Utf16(c.text, big_endian, true), big_endian), kBom + c.utf8)
          << c.name;
    }
  }
  // A byte left over at the end.
  EXPECT_EQ(Utf8FromUtf16(Utf16(u"a", false, true) + "b", false), kBom + "a\xEF\xBF\xBD");
}

// A pair becomes EUC-JP by setting the top bit of both bytes: "$*" is 24 2A and gives A4 AA.
// Half-width katakana get 8E in front (31 gives 8E B1), JIS X 0212 gets 8F (30 21 gives 8F B0 A1).
TEST(ExportDecoding, Iso2022JpAsEucJp) {
  struct Case {
    const char* name;
    std::string iso;
    std::string euc;
  } cases[] = {
      // お気 in JIS X 0208: "$*5$" holds "*" and "$", which are no markup once read.
      {"JIS X 0208", "a\x1B$B$*5$\x1B(Bb",
       "a\xA4\xAA\xB5\xA4"
       "b"},
      // "<a" and quotes in a kanji's bytes open no tag.
      {"bytes that look like markup", "\x1B$B%2!<a!\"=\x1B(B", "\xA5\xB2\xA1\xBC\xE1\xA1\xA2\xBD"},
      {"half-width katakana", "\x1B(I1\x1B(B", "\x8E\xB1"},
      {"JIS X 0212", "\x1B$(D0!\x1B(B", "\x8F\xB0\xA1"},
      {"JIS-Roman as ASCII", "\x1B(Jabc\x1B(B", "abc"},
      {"a line break goes back to ASCII", "\x1B$B$*\n<A>", "\xA4\xAA\n<A>"},
      {"so does a CR", "\x1B$B$*\r<A>\x1B(I1\r\n<A>", "\xA4\xAA\r<A>\x8E\xB1\r\n<A>"},
      {"half-width katakana, first to last", "\x1B(I!_\x1B(B", "\x8E\xA1\x8E\xDF"},
      {"a pair cut off", "\x1B$B$\x1B(B", "&#xFFFD;"},
  };
  for (const Case& c : cases) EXPECT_EQ(EucJpFromIso2022Jp(c.iso), c.euc) << c.name;
}

TEST(ExportDecoding, TheListReadAgainAsDecoded) {
  TStringList document;
  // The line break is 00 0D 00 0A here, so the two lines checked below exist only once the text is
  // decoded.
  document.SetText(Utf16(u"<!DOCTYPE NETSCAPE-Bookmark-file-1>\r\n<A>\u304A</A>", true, true));
  EXPECT_EQ(DecodeLoadedExport(document), ExportForm::kUtf16Be);
  ASSERT_EQ(document.Count(), 2);
  EXPECT_EQ(document.Get(0), kBom + "<!DOCTYPE NETSCAPE-Bookmark-file-1>");
  EXPECT_EQ(document.Get(1), "<A>\xE3\x81\x8A</A>");

  TStringList plain;
  plain.SetText("<!DOCTYPE NETSCAPE-Bookmark-file-1>\n\x82\xA8");
  EXPECT_EQ(DecodeLoadedExport(plain), ExportForm::kAsIs);
  EXPECT_EQ(plain.Get(1), "\x82\xA8");
}

TEST(ExportDecoding, NulBytesLeftOutAndTheRestRead) {
  TStringList document;
  document.SetText("<DT>A\n<DT>B\0b\n<DT>C\0\0"s);
  ASSERT_EQ(document.Count(), 2);  // the classic rule: the first NUL ends the text
  // Three NULs go: one within the second line, two after the third. The bytes behind the first NUL
  // were still held, so the third line comes back.
  EXPECT_EQ(document.DropNulBytes(), 3u);
  ASSERT_EQ(document.Count(), 3);
  EXPECT_EQ(document.Get(1), "<DT>Bb");
  EXPECT_EQ(document.Get(2), "<DT>C");
  EXPECT_EQ(document.DropNulBytes(), 0u);
}

}  // namespace

}  // namespace slimmk
