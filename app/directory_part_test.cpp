/*
 * Compares DirectoryPart with tables of expected folders under two path syntaxes: one with drives
 * and double-byte characters, one with neither.
 */
#include "app/directory_part.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Bytes 0xA0 to 0xDF lie between the ranges and count as single bytes; Shift-JIS has its
// half-width katakana there.
bool ShiftJisLead(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }
bool NoLead(unsigned char) { return false; }

const PathSyntax kWindows{'\\', ':', &ShiftJisLead};
// A NUL as drive delimiter turns drives off, so a colon is an ordinary byte.
const PathSyntax kPosix{'/', '\0', &NoLead};

struct Case {
  std::string path, dir;
};

TEST(DirectoryPart, WindowsPaths) {
  const std::string table = "\x95\\";  // 表: its second byte is a backslash
  // Of two separators in a row only the last is dropped: "C:\dir\\fav.htm" is cut after the
  // second, then loses that one.
  const Case cases[] = {
      {"C:\\Favorites\\fav.htm", "C:\\Favorites"},
      {"C:\\fav.htm", "C:\\"},
      {"C:fav.htm", "C:"},
      {"fav.htm", ""},
      {"", ""},
      {"\\fav.htm", "\\"},
      {"\\\\server\\share\\fav.htm", "\\\\server\\share"},
      {"C:\\dir\\\\fav.htm", "C:\\dir\\"},
      {"C:\\dir\\", "C:\\dir"},
      {"C:\\" + table + "\\fav.htm", "C:\\" + table},
      {"C:\\" + table, "C:\\"},  // the last backslash byte belongs to a character
      {"C:\\dir\\" + table + "fav.htm", "C:\\dir"},
      {"D:", "D:"},
  };
  for (const Case& c : cases) EXPECT_EQ(DirectoryPart(c.path, kWindows), c.dir) << c.path;
}

TEST(DirectoryPart, PosixPaths) {
  const Case cases[] = {
      {"/home/user/fav.htm", "/home/user"},
      {"/fav.htm", "/"},
      {"fav.htm", ""},
      {"dir/fav.htm", "dir"},
      {"a//fav.htm", "a/"},
      {"C:fav.htm", ""},  // no drives here
      {"/home/user/", "/home/user"},
      {"\xE3\x81\x82/fav.htm", "\xE3\x81\x82"},  // UTF-8 names are plain bytes
  };
  for (const Case& c : cases) EXPECT_EQ(DirectoryPart(c.path, kPosix), c.dir) << c.path;
}

}  // namespace
