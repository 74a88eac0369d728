/*
 * Compares conversions with literals spelled as escapes, covering both directions for valid text,
 * the replacement of malformed input, and a code page whose two-byte characters can contain an
 * ASCII byte.
 */
#include "platform/wide_text-win32.h"

#include <gtest/gtest.h>

namespace slimmk {

namespace {

TEST(WideText, Utf8RoundTripsEveryScript) {
  const struct {
    std::string utf8;
    std::wstring wide;
  } cases[] = {
      {"", L""},
      {"C:\\fav.htm", L"C:\\fav.htm"},
      {"\xE3\x81\x8A\xE6\xB0\x97\xE3\x81\xAB\xE5\x85\xA5\xE3\x82\x8A.htm",
       L"\u304A\u6C17\u306B\u5165\u308A.htm"},
      {"Zo\xC3\xAB \xE2\x80\x93 \xE6\x94\xB6", L"Zo\u00EB \u2013 \u6536"},
      // Outside the Basic Multilingual Plane: a surrogate pair.
      {"\xF0\x9F\x93\x9A.htm", L"\xD83D\xDCDA.htm"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(WideFromUtf8(c.utf8), c.wide);
    EXPECT_EQ(Utf8FromWide(c.wide), c.utf8);
  }
}

TEST(WideText, WhatNoUtfHoldsBecomesTheReplacementCharacter) {
  // The literals are split before "b" because it is a hex digit and would otherwise be read as
  // part of the escape.
  EXPECT_EQ(WideFromUtf8("a\xFF"
                         "b"),
            L"a\uFFFD"
            L"b");
  EXPECT_EQ(Utf8FromWide(std::wstring(L"a\xD800"
                                      L"b")),
            "a\xEF\xBF\xBD"
            "b");
}

// Three bytes must give two characters: 0x83 0x5C is one pair, and only the last 0x5C is a real
// backslash.
TEST(WideText, ShiftJisLiterals) {
  // ソ: its second byte is a backslash.
  EXPECT_EQ(WideFromCodePage("\x83\x5C\\", 932), L"\u30BD\\");
}

}  // namespace

}  // namespace slimmk
