// One character in Shift-JIS or EUC-JP through the system's converter, as the program writes its
// own texts into a Japanese page. The Shift-JIS of the Windows exports is code page 932: its
// extensions are written as themselves on every system.
#include "platform/text_encoding.h"

#include <gtest/gtest.h>

#include <string>

namespace slimmk {

namespace {

TEST(TextEncoding, CharactersInEachJapaneseEncoding) {
  struct Case {
    const char* name;
    char32_t code_point;
    JapaneseEncoding encoding;
    std::string bytes;  // empty: the encoding cannot hold the character
  };
  const Case cases[] = {
      {"hiragana o in Shift-JIS", U'\u304A', JapaneseEncoding::kShiftJis, "\x82\xA8"},
      {"half-width katakana a in Shift-JIS", U'\uFF71', JapaneseEncoding::kShiftJis, "\xB1"},
      // Only in code page 932: the NEC special characters, the IBM kanji, and the forms Windows
      // maps the JIS wave dash and parallel to.
      {"circled digit one", U'\u2460', JapaneseEncoding::kShiftJis, "\x87\x40"},
      {"Roman numeral one", U'\u2160', JapaneseEncoding::kShiftJis, "\x87\x54"},
      {"n-ary summation", U'\u2211', JapaneseEncoding::kShiftJis, "\x87\x94"},
      {"IBM kanji taka", U'\u9AD9', JapaneseEncoding::kShiftJis, "\xFB\xFC"},
      {"full-width tilde", U'\uFF5E', JapaneseEncoding::kShiftJis, "\x81\x60"},
      {"parallel to", U'\u2225', JapaneseEncoding::kShiftJis, "\x81\x61"},
      {"an emoji in Shift-JIS", U'\U0001F600', JapaneseEncoding::kShiftJis, ""},
      {"hiragana o in EUC-JP", U'\u304A', JapaneseEncoding::kEucJp, "\xA4\xAA"},
      {"half-width katakana a in EUC-JP", U'\uFF71', JapaneseEncoding::kEucJp, "\x8E\xB1"},
      {"Greek alpha in EUC-JP", U'\u03B1', JapaneseEncoding::kEucJp, "\xA6\xC1"},
      {"section sign in EUC-JP", U'\u00A7', JapaneseEncoding::kEucJp, "\xA1\xF8"},
      {"an emoji in EUC-JP", U'\U0001F600', JapaneseEncoding::kEucJp, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(EncodeCharacter(c.code_point, c.encoding), c.bytes) << c.name;
  }
}

}  // namespace

}  // namespace slimmk
