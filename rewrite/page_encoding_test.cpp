/*
 * Checks the choice of a page's encoding and the writing of text in it. The tables go from the
 * single rules, which are names, UTF-8 validity and character lengths, to the decision that joins
 * them, for which lines are fed to an EncodingSniffer and its counts handed to DecidePageEncoding.
 * Bytes are written as hex escapes, so the samples do not depend on the encoding of the source.
 * One word in four forms then serves to check EncodeForPage in each charset.
 */
#include "rewrite/page_encoding.h"

#include <vector>

#include <gtest/gtest.h>

#include <string>

namespace slimmk {

namespace {

// お気に入り in each encoding.
const std::string kFavoritesUtf8 = "\xE3\x81\x8A\xE6\xB0\x97\xE3\x81\xAB\xE5\x85\xA5\xE3\x82\x8A";
// The second character is 8B 43, whose second byte is also the ASCII "C", so the pair only makes
// sense when taken whole.
const std::string kFavoritesShiftJis = "\x82\xA8\x8B\x43\x82\xC9\x93\xFC\x82\xE8";
const std::string kFavoritesEucJp = "\xA4\xAA\xB5\xA4\xA4\xCB\xC6\xFE\xA4\xEA";
// The same five code points in decimal: the first, U+304A, is 12362.
const std::string kFavoritesReferences = "&#12362;&#27671;&#12395;&#20837;&#12426;";

TEST(PageEncoding, NamesOfCharsets) {
  // The spellings mix upper and lower case because the lookup ignores it. The last row starts with
  // the accepted "iso-8859-" and is refused only for the quote and angle brackets behind it, which
  // must not reach the page's META line.
  struct Case {
    const char* name;
    std::optional<PageCharset> charset;
  } cases[] = {
      {"UTF-8", PageCharset::kUtf8},
      {"utf8", PageCharset::kUtf8},
      {"Shift_JIS", PageCharset::kShiftJis},
      {"shift-jis", PageCharset::kShiftJis},
      {"Windows-31J", PageCharset::kShiftJis},
      {"x-sjis", PageCharset::kShiftJis},
      {"EUC-JP", PageCharset::kEucJp},
      {"x-euc-jp", PageCharset::kEucJp},
      {"ISO-8859-1", PageCharset::kOtherAscii},
      {"windows-1252", PageCharset::kOtherAscii},
      {"us-ascii", PageCharset::kOtherAscii},
      {"GBK", PageCharset::kOtherAscii},
      {"gb2312", PageCharset::kOtherAscii},
      {"GB18030", PageCharset::kOtherAscii},
      {"Big5", PageCharset::kOtherAscii},
      {"EUC-KR", PageCharset::kOtherAscii},
      {"ks_c_5601-1987", PageCharset::kOtherAscii},
      {"windows-874", PageCharset::kOtherAscii},
      // Read as the EUC-JP it was turned into as it was loaded.
      {"ISO-2022-JP", PageCharset::kEucJp},
      {"UTF-7", std::nullopt},
      {"UTF-16", std::nullopt},
      {"", std::nullopt},
      {"iso-8859-1\"><script>", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(CharsetFromName(c.name), c.charset) << c.name;
}

TEST(PageEncoding, Utf8Check) {
  // The bad rows fail for different reasons. C0 can begin no character; 80 after E0, A0 after ED
  // and 90 after F4 are outside the narrowed range of the second byte; E3 81 breaks no range but
  // leaves one byte pending, which Valid refuses.
  struct Case {
    std::string bytes;
    bool valid;
    bool non_ascii;
  } cases[] = {
      {"plain ASCII", true, false},
      {kFavoritesUtf8, true, true},
      {"\xF0\x9F\x98\x80", true, true},  // U+1F600
      {kFavoritesShiftJis, false, true},
      {"\xC0\xAF", false, true},          // overlong "/"
      {"\xE0\x80\xAF", false, true},      // overlong, three bytes
      {"\xED\xA0\x80", false, true},      // a surrogate
      {"\xF4\x90\x80\x80", false, true},  // past U+10FFFF
      {"\xE3\x81", false, true},          // cut off
      {"\x80", false, true},              // a continuation byte alone
  };
  for (const Case& c : cases) {
    Utf8Check check;
    check.Feed(c.bytes);
    EXPECT_EQ(check.Valid(), c.valid) << c.bytes;
    // Must hold for the invalid rows too, as the flag is set before the check gives up.
    EXPECT_EQ(check.SawNonAscii(), c.non_ascii) << c.bytes;
  }
}

// Feeds the lines to one sniffer in order, so the counts it returns are those of the lines
// together.
EncodingSniffer SniffedLines(std::initializer_list<std::string_view> lines) {
  EncodingSniffer sniffer;
  for (std::string_view line : lines) sniffer.FeedLine(line);
  return sniffer;
}

TEST(PageEncoding, ByteOrderMarkThenDeclarationThenBytes) {
  const EncodingSniffer utf8 = SniffedLines({"<A>\xE3\x81\x8A</A>"});
  // Gives Shift_JIS when asked: as UTF-8 it has three stray bytes and no character, while as
  // Shift-JIS its two pairs are led by 82 and 8B and count as Japanese.
  const EncodingSniffer shift_jis = SniffedLines({"<A>\x82\xA8\x8B\x43</A>"});
  struct Case {
    const char* name;
    bool bom;
    const char* declared;
    // A reference to one of the two sniffers above, which therefore have to outlive the table.
    const EncodingSniffer& bytes;
    PageCharset charset;
    const char* meta_name;
  } cases[] = {
      {"BOM wins over a declaration", true, "Shift_JIS", shift_jis, PageCharset::kUtf8, "UTF-8"},
      {"declared UTF-8", false, "utf-8", shift_jis, PageCharset::kUtf8, "UTF-8"},
      {"declared Shift-JIS in valid UTF-8", false, "x-sjis", utf8, PageCharset::kShiftJis,
       "Shift_JIS"},
      {"declared EUC-JP", false, "euc-jp", shift_jis, PageCharset::kEucJp, "EUC-JP"},
      {"declared Western keeps its name", false, "ISO-8859-1", shift_jis, PageCharset::kOtherAscii,
       "ISO-8859-1"},
      {"unknown declaration: valid UTF-8", false, "UTF-16", utf8, PageCharset::kUtf8, "UTF-8"},
      {"ISO-2022-JP, turned into EUC-JP as it was loaded", false, "ISO-2022-JP", shift_jis,
       PageCharset::kEucJp, "EUC-JP"},
      {"nothing declared, valid UTF-8", false, "", utf8, PageCharset::kUtf8, "UTF-8"},
      {"nothing declared, Shift-JIS", false, "", shift_jis, PageCharset::kShiftJis, "Shift_JIS"},
  };
  for (const Case& c : cases) {
    const PageEncoding encoding = DecidePageEncoding(c.bom, c.declared, c.bytes);
    EXPECT_EQ(encoding.charset, c.charset) << c.name;
    EXPECT_EQ(encoding.name, c.meta_name) << c.name;
    EXPECT_EQ(encoding.bom, c.bom) << c.name;
    // The bytes are looked at exactly where they can change the page's encoding.
    const bool bytes_matter = DecidePageEncoding(c.bom, c.declared, utf8).name !=
                              DecidePageEncoding(c.bom, c.declared, shift_jis).name;
    // The expected answer is worked out, not listed. Two exports with different verdicts are put
    // under the same byte order mark and declaration, and if the names then differ, the bytes
    // decided. This ties BytesDecideEncoding to DecidePageEncoding should one of them change.
    EXPECT_EQ(BytesDecideEncoding(c.bom, c.declared), bytes_matter) << c.name;
  }
}

// Exports that declare nothing, each in the encoding it was written in: the bytes alone tell.
TEST(PageEncoding, UndeclaredBytesAsBrowsersJudgeThem) {
  struct Case {
    const char* name;
    // Some of the literals are split after a hex escape, because a following "e" or "b" would be
    // read as one more hex digit.
    std::vector<std::string_view> lines;
    const char* meta_name;
  } cases[] = {
      {"ASCII only", {"<A HREF=\"x\">plain</A>"}, "UTF-8"},
      {"UTF-8",
       {"<H3>\xE3\x81\x8A\xE6\xB0\x97</H3>",
        "<A>Stra\xC3\x9F"
        "e</A>"},
       "UTF-8"},
      {"UTF-8 with one stray Latin-1 byte",
       {"<A>\xE3\x81\x8A\xE6\xB0\x97</A>", "<A>caf\xE9</A>", "<A>\xC3\xBC</A>"},
       "UTF-8"},
      // お気に入り, ニュース, 東京
      {"Shift-JIS",
       {"<H3>\x82\xA8\x8B\x43\x82\xC9\x93\xFC\x82\xE8</H3>",
        "<A>\x83\x6A\x83\x85\x81\x5B\x83\x58</A>", "<A>\x93\x8C\x8B\x9E</A>"},
       "Shift_JIS"},
      {"EUC-JP",
       {"<H3>\xA4\xAA\xB5\xA4\xA4\xCB\xC6\xFE\xA4\xEA</H3>",
        "<A>\xA5\xCB\xA5\xE5\xA1\xBC\xA5\xB9</A>"},
       "EUC-JP"},
      // A stray byte for every UTF-8 character: no longer "a few".
      {"as many stray bytes as UTF-8 characters",
       {"<A>caf\xC3\xA9</A>", "<A>\xFF</A>"},
       "windows-1252"},
      {"windows-1252, German",
       {"<A>Stra\xDF"
        "e</A>",
        "<A>M\xFC"
        "nchen</A>"},
       "windows-1252"},
      // "Vé" and "ét" read as Shift-JIS kanji: valid, but Western.
      {"windows-1252, French", {"<A>V\xE9rifier les \xE9l\xE9ments</A>"}, "windows-1252"},
      {"windows-1252, quotes", {"<A>\x93Hello\x94 \x96 world</A>"}, "windows-1252"},
      // The ASCII before a line's first other byte is passed over a word at a time: what comes
      // after it is read from its first byte, at any offset.
      {"UTF-8 after a long address",
       {"<DT><A HREF=\"http://example.com/a/b\">\xE3\x81\x8A\xE6\xB0\x97</A>",
        "<DT><A HREF=\"http://example.com/\">x\xE3\x81\x8A</A>"},
       "UTF-8"},
      {"Shift-JIS after a long address",
       {"<DT><A HREF=\"http://example.com/a/b\">\x82\xA8\x8B\x43</A>",
        "<DT><A HREF=\"http://example.com/\">xy\x93\x8C\x8B\x9E</A>"},
       "Shift_JIS"},
  };
  // The stray byte case has three UTF-8 characters against one E9, so UTF-8 wins; with one against
  // one it does not. The French line is valid Shift-JIS, but its three pairs are an E9 before "r",
  // "l" and "m", all counted as Western. In the line with quotes 93 48 would pass as Japanese, but
  // 94 before a space is no pair and rules Shift-JIS out.
  for (const Case& c : cases) {
    EncodingSniffer sniffer;
    for (std::string_view line : c.lines) sniffer.FeedLine(line);
    // With no byte order mark and an empty declaration the result is the sniffer's verdict alone.
    EXPECT_EQ(DecidePageEncoding(false, "", sniffer).name, c.meta_name) << c.name;
  }
}

TEST(PageEncoding, CharacterLengthInEachCharset) {
  // The zeros cover both ways to fail: a character cut off by the end, as 82 alone or 8F B0, and a
  // byte out of range, as 20 after 82 or A0 as a lead. DF is a half-width katakana and stands
  // alone.
  struct Case {
    std::string_view bytes;
    PageCharset charset;
    std::size_t length;
  } cases[] = {
      {"a", PageCharset::kShiftJis, 1},
      {"\x82\xA8", PageCharset::kShiftJis, 2},
      {"\x82", PageCharset::kShiftJis, 0},
      {"\x82\x20", PageCharset::kShiftJis, 0},
      {"\xA0", PageCharset::kShiftJis, 0},
      {"\xDF", PageCharset::kShiftJis, 1},
      {"\xA4\xAA", PageCharset::kEucJp, 2},
      {"\x8E\xB1", PageCharset::kEucJp, 2},
      {"\x8F\xB0\xA1", PageCharset::kEucJp, 3},
      {"\x8F\xB0", PageCharset::kEucJp, 0},
      {"\xF0\x9F\x98\x80", PageCharset::kUtf8, 4},
      {"\xED\xA0\x80", PageCharset::kUtf8, 0},
      {"\xFF", PageCharset::kOtherAscii, 1},
  };
  for (const Case& c : cases) {
    // The sample is printed through PrintToString so that a failure shows its bytes as escapes
    // instead of broken text.
    EXPECT_EQ(CharacterLength(c.bytes, c.charset), c.length)
        << testing::PrintToString(std::string(c.bytes));
  }
}

// The input is UTF-8 throughout, apart from the last check. There E9 announces three bytes but
// stands alone, so it is taken as U+00E9 and written as C3 A9.
TEST(PageEncoding, TheProgramsTextsInEachCharset) {
  EXPECT_EQ(EncodeForPage(kFavoritesUtf8, PageCharset::kUtf8), kFavoritesUtf8);
  EXPECT_EQ(EncodeForPage(kFavoritesUtf8, PageCharset::kShiftJis), kFavoritesShiftJis);
  EXPECT_EQ(EncodeForPage(kFavoritesUtf8, PageCharset::kEucJp), kFavoritesEucJp);
  // A page of this kind gets ASCII only, so each of the five characters turns into a reference.
  EXPECT_EQ(EncodeForPage(kFavoritesUtf8, PageCharset::kOtherAscii), kFavoritesReferences);
  // What the charset cannot hold becomes a reference; ASCII stays.
  EXPECT_EQ(EncodeForPage("a\xF0\x9F\x98\x80"
                          "b",
                          PageCharset::kShiftJis),
            "a&#128512;b");
  // Two-byte input: CE B1 decodes to U+03B1 and C2 A7 to U+00A7. The "-" between them stays a
  // single byte, which shows that the reading finds its place again after each character.
  EXPECT_EQ(EncodeForPage("\xCE\xB1-\xC2\xA7", PageCharset::kEucJp), "\xA6\xC1-\xA1\xF8");
  // Bytes that are no UTF-8 are taken as Latin-1 characters.
  EXPECT_EQ(EncodeForPage("\xE9", PageCharset::kUtf8), "\xC3\xA9");
}

// The "&" of the input is escaped once, and the ones in "&lt;" and "&gt;" are left alone. Both
// kinds of quotes come through unchanged.
TEST(PageEncoding, EscapeMarkup) { EXPECT_EQ(EscapeMarkup("a<b>&c\"'"), "a&lt;b&gt;&amp;c\"'"); }

}  // namespace

}  // namespace slimmk
