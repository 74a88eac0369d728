#include "rewrite/page_text.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace slimmk {

namespace {

std::string Written(std::string_view raw, PageCharset charset, TextPlace place) {
  std::string out;
  AppendPageText(out, raw, charset, place);
  return out;
}

TEST(PageText, MarkupInATextStaysText) {
  struct Case {
    const char* raw;
    const char* content;    // as a name or a description
    const char* attribute;  // as an address
  } cases[] = {
      {"plain words", "plain words", "plain words"},
      {"<script>alert(1)</script>", "&lt;script&gt;alert(1)&lt;/script&gt;",
       "&lt;script&gt;alert(1)&lt;/script&gt;"},
      {"a \"quoted\" 'word'", "a \"quoted\" 'word'", "a &quot;quoted&quot; 'word'"},
      {"x</A><A HREF=y>", "x&lt;/A&gt;&lt;A HREF=y&gt;", "x&lt;/A&gt;&lt;A HREF=y&gt;"},
      // References a browser reads stay; the page gives a number its ";".
      {"&lt;b&gt; &amp; &#60; &#x3C;", "&lt;b&gt; &amp; &#60; &#x3C;",
       "&lt;b&gt; &amp; &#60; &#x3C;"},
      {"&#60 &#x3cb", "&#60; &#x3cb;", "&#60; &#x3cb;"},
      {"&unknown; stays", "&unknown; stays", "&unknown; stays"},
      // An "&" that begins no reference is written as one.
      {"Tom & Jerry", "Tom &amp; Jerry", "Tom &amp; Jerry"},
      {"&#; &#x; &; &", "&amp;#; &amp;#x; &amp;; &amp;", "&amp;#; &amp;#x; &amp;; &amp;"},
      {"&foo bar", "&amp;foo bar", "&amp;foo bar"},
      // The older names without ";": read as characters in a text, but an address's query
      // ("&copy=", "&copyx") is kept as a browser keeps it.
      {"&copy 2024", "&copy; 2024", "&copy; 2024"},
      {"&copyright", "&copy;right", "&amp;copyright"},
      {"?a=1&copy=2&lang=en", "?a=1&copy;=2&amp;lang=en", "?a=1&amp;copy=2&amp;lang=en"},
      {"&notit", "&not;it", "&amp;notit"},
      // A line break in an address is left out, as a browser leaves it out.
      {"two\nlines", "two\nlines", "twolines"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Written(c.raw, PageCharset::kUtf8, TextPlace::kContent), c.content) << c.raw;
    EXPECT_EQ(Written(c.raw, PageCharset::kUtf8, TextPlace::kAttribute), c.attribute) << c.raw;
  }
  EXPECT_EQ(Written(std::string_view("n\0ul", 4), PageCharset::kUtf8, TextPlace::kContent), "nul");
}

// A reference is read as far as a browser reads it, no further and no less: the page keeps
// what a browser shows as one character and ends it where the browser ends it.
TEST(PageText, ReferencesReadAsFarAsABrowserReadsThem) {
  struct Case {
    const char* raw;
    const char* content;
    const char* attribute;
  } cases[] = {
      // The "x" of a hexadecimal number in either case.
      {"&#X3C; &#X3c", "&#X3C; &#X3c;", "&#X3C; &#X3c;"},
      // A decimal number ends at its first other character, a hexadecimal letter too.
      {"&#38abc;", "&#38;abc;", "&#38;abc;"},
      {"&#38abc", "&#38;abc", "&#38;abc"},
      {"&#x26abcg", "&#x26abc;g", "&#x26abc;g"},
      // A name runs over its digits: "&frac12;" is one character, not "&frac" and "12;".
      {"&frac12; &sup2; &there4;", "&frac12; &sup2; &there4;", "&frac12; &sup2; &there4;"},
      {"&sup2 &frac34 &sup1x", "&sup2; &frac34; &sup1;x", "&sup2; &frac34; &amp;sup1x"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Written(c.raw, PageCharset::kUtf8, TextPlace::kContent), c.content) << c.raw;
    EXPECT_EQ(Written(c.raw, PageCharset::kUtf8, TextPlace::kAttribute), c.attribute) << c.raw;
  }
}

TEST(PageText, EveryByteValidInThePagesCharset) {
  struct Case {
    const char* name;
    std::string_view raw;
    PageCharset charset;
    std::string_view written;
  } cases[] = {
      {"UTF-8 kept", "\xE3\x81\x8A\xF0\x9F\x98\x80", PageCharset::kUtf8,
       "\xE3\x81\x8A\xF0\x9F\x98\x80"},
      {"a stray byte in UTF-8",
       "Stra\xDF"
       "e",
       PageCharset::kUtf8,
       "Stra\xEF\xBF\xBD"
       "e"},
      {"UTF-8 cut off", "a\xE3\x81", PageCharset::kUtf8, "a\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"Shift-JIS kept, katakana too", "\x82\xA8\x8B\x43\xB1", PageCharset::kShiftJis,
       "\x82\xA8\x8B\x43\xB1"},
      {"Shift-JIS lead before markup", "\x82<", PageCharset::kShiftJis, "&#xFFFD;&lt;"},
      {"byte no Shift-JIS has", "\xFD", PageCharset::kShiftJis, "&#xFFFD;"},
      {"EUC-JP kept, all three forms", "\xA4\xAA\x8E\xB1\x8F\xB0\xA1", PageCharset::kEucJp,
       "\xA4\xAA\x8E\xB1\x8F\xB0\xA1"},
      {"EUC-JP lead alone", "\xA4z", PageCharset::kEucJp, "&#xFFFD;z"},
      {"windows-1252 takes every byte", "\x80\xDF\xFF", PageCharset::kOtherAscii, "\x80\xDF\xFF"},
      {"valid characters on both sides of a stray byte", "\xE6\x9D\xB1\xFF\xE4\xBA\xAC",
       PageCharset::kUtf8, "\xE6\x9D\xB1\xEF\xBF\xBD\xE4\xBA\xAC"},
      {"UTF-8 surrogate", "\xED\xA0\x80", PageCharset::kUtf8,
       "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"UTF-8 overlong form", "\xE0\x80\x80", PageCharset::kUtf8,
       "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"UTF-8 three bytes, lowest and highest", "\xE0\xA0\x80\xEF\xBF\xBF", PageCharset::kUtf8,
       "\xE0\xA0\x80\xEF\xBF\xBF"},
      {"UTF-8 three bytes cut short by a quote", "\xE6\x9D\"", PageCharset::kUtf8,
       "\xEF\xBF\xBD\xEF\xBF\xBD\""},
      {"Shift-JIS trail bytes that are ASCII", "\x83\x5C\x83\x5C", PageCharset::kShiftJis,
       "\x83\x5C\x83\x5C"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Written(c.raw, c.charset, TextPlace::kContent), c.written) << c.name;
  }
}

// Plain bytes are copied a block at a time: a byte that needs writing otherwise is found at
// every place in a block, and the plain bytes on both sides of it are kept.
TEST(PageText, EachByteToWriteOtherwiseFoundAtEveryOffset) {
  struct Case {
    std::string_view byte;
    const char* written;  // as an address
  } cases[] = {
      {"<", "&lt;"}, {">", "&gt;"},   {"&", "&amp;"},           {"\"", "&quot;"},
      {"\n", ""},    {{"\0", 1}, ""}, {"\xFF", "\xEF\xBF\xBD"}, {"\xC3\xA9", "\xC3\xA9"},
  };
  for (const Case& c : cases) {
    for (std::size_t before = 0; before <= 34; ++before) {
      for (std::size_t after : {0, 1, 15, 17}) {
        const std::string raw =
            std::string(before, 'a') + std::string(c.byte) + std::string(after, 'b');
        const std::string want = std::string(before, 'a') + c.written + std::string(after, 'b');
        EXPECT_EQ(Written(raw, PageCharset::kUtf8, TextPlace::kAttribute), want)
            << before << " " << after;
      }
    }
  }
}

}  // namespace

}  // namespace slimmk
