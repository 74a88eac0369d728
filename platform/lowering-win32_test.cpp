/*
 * Checks LowerAnsiBuffer on its own and through PosNoCase, using Shift-JIS pairs whose second byte
 * equals an ASCII letter or a backslash.
 */
#include "platform/lowering.h"

#include <gtest/gtest.h>

#include <string>

#include "rewrite/line_edits.h"

namespace {

std::string Lowered(std::string text) {
  LowerAnsiBuffer(text.data(), text.size());
  return text;
}

TEST(LowerAnsiBuffer, LowersAsciiLettersInPlace) {
  EXPECT_EQ(Lowered("<!DOCTYPE NETSCAPE-Bookmark-file-1>"), "<!doctype netscape-bookmark-file-1>");
  // These four characters are the direct neighbours of A-Z and a-z, so a range one too wide would
  // show here.
  EXPECT_EQ(Lowered("@[`{"), "@[`{");
}

TEST(LowerAnsiBuffer, KeepsDoubleByteCharactersWhole) {
  // ア is 0x83 0x41 and ソ 0x83 0x5C: their second bytes are "A" and "\", and must not change.
  const std::string katakana = "\x83\x41\x83\x5C";
  EXPECT_EQ(Lowered(katakana + "DL"), katakana + "dl");
}

TEST(LowerAnsiBuffer, KeepsLengthAndPlaceOfEveryByte) {
  const std::string line =
      "\x82\xA8\x8B"
      "C<DT><A HREF=\"x\" ADD_DATE=\"1\">\x83\x41";
  std::string lowered = Lowered(line);
  ASSERT_EQ(lowered.size(), line.size());
  // find counts from 0 and PosNoCase from 1, hence the added 1.
  EXPECT_EQ(PosNoCase("add_date", line), static_cast<std::ptrdiff_t>(line.find("ADD_DATE")) + 1);
}

TEST(LowerAnsiBuffer, NeedleFoundAfterDoubleByteText) {
  // Two double-byte characters fill positions 1 to 4.
  EXPECT_EQ(PosNoCase("<DL>", "\x83\x41\x83\x5C<dl><p>"), 5);
}

}  // namespace
