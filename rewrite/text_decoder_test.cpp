// The core's decoder: each encoding's characters, its broken sequences, and agreement with the
// system's converter (platform/text_encoding.h) over every character the tables hold.
#include "rewrite/text_decoder.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/text_encoding.h"

namespace slimmk {

namespace {

// Checks the decoder in two ways. A table of short byte strings pins exact UTF-8 output, including
// where a broken sequence ends and how many replacements it gives, and a second test pins which
// decoder each page charset gets. The last test walks the two-byte ranges of Shift-JIS and EUC-JP:
// each pair is decoded, its character is encoded by the system's converter, and those bytes are
// decoded again and compared. A shared counter shows that the walk really compared something,
// since pairs without a usable answer are skipped silently.
TEST(TextDecoder, CharactersAndBrokenSequencesInEachEncoding) {
  struct Case {
    const char* name;
    TextEncoding encoding;
    std::string bytes;
    std::string utf8;
  };
  // A hex escape takes in every hex digit that follows, so a literal is split where the next
  // character is one, as between \xFF and "cd". The user-defined rows pin both ends of a run: ten
  // lead bytes F0 to F9 with 188 trail bytes each are 1880 characters, U+E000 to U+E757.
  const Case cases[] = {
      {"ASCII stays", TextEncoding::kShiftJis, "a<b>\\~", "a<b>\\~"},
      {"Shift-JIS news", TextEncoding::kShiftJis, "\x83j\x83\x85\x81[\x83X",
       "\xE3\x83\x8B\xE3\x83\xA5\xE3\x83\xBC\xE3\x82\xB9"},
      {"Shift-JIS half-width katakana", TextEncoding::kShiftJis, "\xB1\xDF",
       "\xEF\xBD\xB1\xEF\xBE\x9F"},
      {"cp932 wave dash is the full-width tilde", TextEncoding::kShiftJis, "\x81\x60",
       "\xEF\xBD\x9E"},
      {"NEC circled one", TextEncoding::kShiftJis, "\x87\x40", "\xE2\x91\xA0"},
      {"NEC-selected IBM kanji", TextEncoding::kShiftJis, "\xED\x40", "\xE7\xBA\x8A"},
      {"IBM kanji", TextEncoding::kShiftJis, "\xFA\x5C", "\xE7\xBA\x8A"},
      {"user-defined area, first", TextEncoding::kShiftJis, "\xF0\x40", "\xEE\x80\x80"},
      {"user-defined area, last", TextEncoding::kShiftJis, "\xF9\xFC", "\xEE\x9D\x97"},
      {"lead byte at the end", TextEncoding::kShiftJis, "a\x83", "a\xEF\xBF\xBD"},
      {"lead before a quote keeps the quote", TextEncoding::kShiftJis, "\x83\"", "\xEF\xBF\xBD\""},
      {"unmapped pair is one replacement", TextEncoding::kShiftJis, "\x85\x9Fx", "\xEF\xBF\xBDx"},
      {"unmapped pair keeps an ASCII trail", TextEncoding::kShiftJis, "\x85@x", "\xEF\xBF\xBD@x"},
      {"bytes no lead: A0 and FD", TextEncoding::kShiftJis, "\xA0\xFD", "\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"EUC-JP news", TextEncoding::kEucJp, "\xA5\xCB\xA5\xE5\xA1\xBC\xA5\xB9",
       "\xE3\x83\x8B\xE3\x83\xA5\xE3\x83\xBC\xE3\x82\xB9"},
      {"EUC-JP wave dash", TextEncoding::kEucJp, "\xA1\xC1", "\xE3\x80\x9C"},
      {"EUC-JP half-width katakana", TextEncoding::kEucJp, "\x8E\xB1", "\xEF\xBD\xB1"},
      {"EUC-JP JIS X 0212", TextEncoding::kEucJp, "\x8F\xB0\xA1", "\xE4\xB8\x82"},
      {"JIS X 0212 tilde is never ASCII", TextEncoding::kEucJp, "\x8F\xA2\xB7", "\xEF\xBD\x9E"},
      {"EUC-JP cut off", TextEncoding::kEucJp, "\xA4", "\xEF\xBF\xBD"},
      {"EUC-JP SS2 before ASCII", TextEncoding::kEucJp, "\x8E<", "\xEF\xBF\xBD<"},
      {"EUC-JP SS3 cut off", TextEncoding::kEucJp, "\x8F\xB0", "\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"windows-1252 accents", TextEncoding::kWindows1252, "V\xE9rifier", "V\xC3\xA9rifier"},
      {"windows-1252 quotes and euro", TextEncoding::kWindows1252, "\x93\x80\x94",
       "\xE2\x80\x9C\xE2\x82\xAC\xE2\x80\x9D"},
      {"windows-1252 undefined is the C1 control", TextEncoding::kWindows1252, "\x81", "\xC2\x81"},
      {"UTF-8 kept", TextEncoding::kUtf8, "\xE3\x83\x8B\xF0\x9F\x98\x80",
       "\xE3\x83\x8B\xF0\x9F\x98\x80"},
      {"UTF-8 stray continuation", TextEncoding::kUtf8, "a\x80z", "a\xEF\xBF\xBDz"},
      {"UTF-8 cut-off sequence is one replacement", TextEncoding::kUtf8, "\xE3\x83<",
       "\xEF\xBF\xBD<"},
      {"UTF-8 valid runs around broken bytes, one cut off at the end", TextEncoding::kUtf8,
       "ab\xE3\x83\x8B\xFF"
       "cd\xC3",
       "ab\xE3\x83\x8B\xEF\xBF\xBD"
       "cd\xEF\xBF\xBD"},
      {"UTF-8 overlong", TextEncoding::kUtf8, "\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"UTF-8 surrogate", TextEncoding::kUtf8, "\xED\xA0\x80",
       "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"UTF-8 beyond U+10FFFF", TextEncoding::kUtf8, "\xF4\x90\x80\x80",
       "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DecodeToUtf8(c.bytes, c.encoding), c.utf8) << c.name;
  }
}

TEST(TextDecoder, PageCharsetsMapToDecoders) {
  EXPECT_EQ(TextEncodingFor(PageCharset::kUtf8), TextEncoding::kUtf8);
  EXPECT_EQ(TextEncodingFor(PageCharset::kShiftJis), TextEncoding::kShiftJis);
  EXPECT_EQ(TextEncodingFor(PageCharset::kEucJp), TextEncoding::kEucJp);
  // Here byte 0x93 reads as a curly quote, where a literal ISO-8859-1 reading would give the
  // control U+0093.
  EXPECT_EQ(TextEncodingFor(PageCharset::kOtherAscii), TextEncoding::kWindows1252);
}

// The first character of UTF-8 text.
char32_t FirstCodePoint(const std::string& utf8) {
  // Where char is signed, 0xE3 would be negative and pass the test for ASCII below, hence the
  // cast.
  const auto b = [&](std::size_t i) { return static_cast<unsigned char>(utf8[i]); };
  if (b(0) < 0x80) return b(0);
  if (b(0) < 0xE0) return ((b(0) & 0x1F) << 6) | (b(1) & 0x3F);
  // Takes three-byte sequences only: E3 83 8B gives 0x3000 | 0xC0 | 0x0B = U+30CB. A four-byte
  // character would be misread, so the caller must filter by length first.
  return ((b(0) & 0x0F) << 12) | ((b(1) & 0x3F) << 6) | (b(2) & 0x3F);
}

// Every pair the decoder reads as a character, written back by the system's converter, reads as
// the same character: code page 932 holds some characters twice (NEC-selected and IBM kanji), so
// the bytes may differ but never the character.
void ExpectSystemWritesBack(JapaneseEncoding system, TextEncoding encoding, int lead_first,
                            int lead_last, int trail_first, int trail_last, int* checked) {
  for (int lead = lead_first; lead <= lead_last; ++lead) {
    for (int trail = trail_first; trail <= trail_last; ++trail) {
      const std::string bytes{static_cast<char>(lead), static_cast<char>(trail)};
      const std::string utf8 = DecodeToUtf8(bytes, encoding);
      // Leaves single non-ASCII characters of two or three bytes, as FirstCodePoint needs. In
      // Shift-JIS, B1 DF is two half-width katakana, six bytes, and a replacement followed by a
      // kept ASCII trail is four; both drop out here.
      if (utf8 == "\xEF\xBF\xBD" || utf8.size() > 3 || static_cast<unsigned char>(utf8[0]) < 0x80)
        continue;
      const char32_t cp = FirstCodePoint(utf8);
      if (cp >= 0xE000 && cp < 0xF900) continue;  // the user-defined area: no system agrees
      const std::string written = EncodeCharacter(cp, system);
      if (written.empty()) continue;  // a converter without the character says nothing
      // Compares characters, not bytes: ED 40 and FA 5C both decode to U+7E8A, so either spelling
      // from the converter passes.
      EXPECT_EQ(DecodeToUtf8(written, encoding), utf8)
          << std::hex << lead << " " << trail << " U+" << static_cast<unsigned>(cp);
      // Counted only after a real comparison, so skipped pairs cannot help reach the minimum.
      ++*checked;
    }
  }
}

TEST(TextDecoder, AgreesWithTheSystemsConverter) {
  int checked = 0;
  ExpectSystemWritesBack(JapaneseEncoding::kShiftJis, TextEncoding::kShiftJis, 0x81, 0xFC, 0x40,
                         0xFC, &checked);
  // Only the two-byte plane is walked, 94 by 94 pairs; the sequences after SS2 and SS3 rest on the
  // table of cases above.
  ExpectSystemWritesBack(JapaneseEncoding::kEucJp, TextEncoding::kEucJp, 0xA1, 0xFE, 0xA1, 0xFE,
                         &checked);
  // Both tables, nearly whole: far more than a converter that knows nothing.
  EXPECT_GT(checked, 7000 + 6000);
}

}  // namespace

}  // namespace slimmk
