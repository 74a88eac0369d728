#include "rewrite/line_edits.h"

#include <gtest/gtest.h>

#include <string>

namespace slimmk {

namespace {

struct FindCase {
  std::string needle, line;
  std::ptrdiff_t plain, no_case;
};

TEST(Find, PlainAndCaseInsensitive) {
  const FindCase cases[] = {
      {"<DL>", "<DL><p>", 1, 1},
      {"<DL>", "<dl><p>", 0, 1},
      {"<DL>", "  <Dl><p>", 0, 3},
      {"ADD_DATE", "x add_date=1 ADD_DATE=2", 14, 3},  // leftmost occurrence
      {"", "abc", 0, 0},                               // empty needle: not found, not 1
      {"a", "", 0, 0},
      {"", "", 0, 0},
      {"abcd", "abc", 0, 0},  // longer than the line
      {"abc", "abc", 1, 1},
      {"c", "abc", 3, 3},
      {">", "<A>x>", 3, 3},
      {"aa", "aaa", 1, 1},
      // A match may begin at the second byte of a double-byte character: 0x83 0x5C is one
      // Shift-JIS character whose second byte is "\".
      {"\\x", "\x83\\x", 2, 2},
      // Bytes above 0x7F are compared as they are; only ASCII letters fold.
      {"\x82\xA8", "a\x82\xA8", 2, 2},
      {"\x82\xC8", "a\x82\xA8", 0, 0},
  };
  for (const FindCase& c : cases) {
    EXPECT_EQ(Pos(c.needle, c.line), c.plain) << c.needle << " in " << c.line;
    EXPECT_EQ(PosNoCase(c.needle, c.line), c.no_case) << c.needle << " in " << c.line;
  }
}

// ASCII letters match their other case; no other ASCII byte matches the byte that differs from
// it only in the case bit ("[" and "{", "@" and "`"). Bytes above 0x7F are the system's
// lowering's business.
TEST(Find, NoCaseFoldsEveryAsciiLetterAndNothingElse) {
  for (int c = 0; c < 0x80; ++c) {
    const std::string byte(1, static_cast<char>(c));
    const std::string partner(1, static_cast<char>(c ^ 0x20));
    const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    EXPECT_EQ(PosNoCase(byte, byte), 1) << c;
    EXPECT_EQ(PosNoCase(byte, partner), letter ? 1 : 0) << c;
  }
}

struct DeleteCase {
  std::string line;
  std::ptrdiff_t start, count;
  std::string result;
};

TEST(DeleteChars, RemovesClampsAndIgnores) {
  const DeleteCase cases[] = {
      {"abcdef", 2, 3, "aef"},    {"abcdef", 1, 1, "bcdef"},   {"abcdef", 6, 1, "abcde"},
      {"abcdef", 4, 100, "abc"},  // past the end: keeps exactly start - 1 bytes
      {"abcdef", 0, 2, "abcdef"}, {"abcdef", -3, 2, "abcdef"}, {"abcdef", 7, 1, "abcdef"},
      {"abcdef", 2, 0, "abcdef"}, {"abcdef", 2, -1, "abcdef"}, {"", 1, 1, ""},
  };
  for (const DeleteCase& c : cases) {
    std::string line = c.line;
    DeleteChars(line, c.start, c.count);
    EXPECT_EQ(line, c.result) << c.line << " " << c.start << " " << c.count;
  }
}

struct InsertCase {
  std::string text, line;
  std::ptrdiff_t position;
  std::string result;
};

TEST(InsertChars, InsertsAndClamps) {
  const InsertCase cases[] = {
      {"XY", "abc", 1, "XYabc"}, {"XY", "abc", 2, "aXYbc"},  {"XY", "abc", 4, "abcXY"},
      {"XY", "abc", 0, "XYabc"}, {"XY", "abc", -5, "XYabc"}, {"XY", "abc", 99, "abcXY"},
      {"", "abc", 2, "abc"},     {"XY", "", 1, "XY"},        {"XY", "", 7, "XY"},
  };
  for (const InsertCase& c : cases) {
    std::string line = c.line;
    InsertChars(c.text, line, c.position);
    EXPECT_EQ(line, c.result) << c.text << " into " << c.line << " at " << c.position;
  }
}

TEST(SetByte, OverwritesOneByteKeepingLength) {
  std::string line = "<dl>";
  SetByte(line, 2, 'U');
  EXPECT_EQ(line, "<Ul>");
  SetByte(line, 4, '!');
  EXPECT_EQ(line, "<Ul!");
}

}  // namespace

}  // namespace slimmk
