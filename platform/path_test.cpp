/*
 * Runs the path rules over tables of literal cases, passing the POSIX or the Windows syntax
 * explicitly instead of asking for the native one. Splitting, joining and default extensions are
 * checked for both syntaxes in shared tables, the save dialog's rule in one table for each. The
 * Windows rows with kTable need IsAnsiLeadByte to accept 0x95; otherwise the backslash byte after
 * it would be taken for a separator.
 */
#include "platform/path.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/locale.h"

namespace slimmk {
namespace {

// Followed by a real separator, it puts two backslash bytes in a row, of which only the second
// separates.
const std::string kTable = "\x95\\";  // 表: its second byte is a backslash

// How each rule takes a path apart, on both systems' paths.
TEST(Path, PartsOfAPath) {
  // The fields folder and name joined give the path again, since both are cut at the same
  // FileNameStart; to_open is the result of FolderToOpen.
  struct {
    const PathSyntax& syntax;
    std::string path, folder, name, to_open;
  } cases[] = {
      {kPosixPaths, "/home/user/fav.htm", "/home/user/", "fav.htm", "/home/user"},
      {kPosixPaths, "/fav.htm", "/", "fav.htm", "/"},
      {kPosixPaths, "fav.htm", "", "fav.htm", "."},
      {kPosixPaths, "", "", "", "."},
      {kPosixPaths, "a//fav.htm", "a//", "fav.htm", "a/"},
      {kPosixPaths, "C:\\x\\fav.htm", "", "C:\\x\\fav.htm", "."},  // no drives, no backslashes
      {kPosixPaths, "\xE3\x81\x82/fav.htm", "\xE3\x81\x82/", "fav.htm", "\xE3\x81\x82"},
      {kWindowsPaths, "C:\\Favorites\\fav.htm", "C:\\Favorites\\", "fav.htm", "C:\\Favorites"},
      {kWindowsPaths, "C:/Favorites/fav.htm", "C:/Favorites/", "fav.htm", "C:/Favorites"},
      {kWindowsPaths, "C:fav.htm", "C:", "fav.htm", "C:"},
      {kWindowsPaths, "\\\\server\\share\\fav.htm", "\\\\server\\share\\", "fav.htm",
       "\\\\server\\share"},
      {kWindowsPaths, "C:\\" + kTable + "\\fav.htm", "C:\\" + kTable + "\\", "fav.htm",
       "C:\\" + kTable},
      {kWindowsPaths, "C:\\" + kTable, "C:\\", kTable,
       "C:\\"},  // the last backslash is a byte of 表
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FolderPart(c.path, c.syntax), c.folder) << c.path;
    EXPECT_EQ(FileNamePart(c.path, c.syntax), c.name) << c.path;
    EXPECT_EQ(FolderToOpen(c.path, c.syntax), c.to_open) << c.path;
  }
}

TEST(Path, JoiningAndDefaultExtension) {
  // Each row serves two independent checks: with_extension comes from the name alone, and the
  // folder plays no part in it.
  struct {
    const PathSyntax& syntax;
    std::string folder, name, joined, with_extension;
  } cases[] = {
      {kPosixPaths, "/home/user", "fav", "/home/user/fav", "fav.htm"},
      {kPosixPaths, "/", "fav.htm", "/fav.htm", "fav.htm"},
      {kPosixPaths, "", "fav", "fav", "fav.htm"},
      {kPosixPaths, "/home", "/tmp/fav", "/tmp/fav", "/tmp/fav.htm"},
      {kPosixPaths, "dir", "sub.d/fav", "dir/sub.d/fav", "sub.d/fav.htm"},  // only the last part
      {kPosixPaths, "dir", ".hidden", "dir/.hidden", ".hidden"},
      {kWindowsPaths, "C:\\favs", "fav", "C:\\favs\\fav", "fav.htm"},
      {kWindowsPaths, "C:\\favs\\", "a.b\\fav", "C:\\favs\\a.b\\fav", "a.b\\fav.htm"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(JoinPath(c.folder, c.name, c.syntax), c.joined) << c.folder << " + " << c.name;
    EXPECT_EQ(WithDefaultExtension(c.name, "htm", c.syntax), c.with_extension) << c.name;
  }
  // An empty extension adds nothing, not even the dot.
  EXPECT_EQ(WithDefaultExtension("fav", "", kPosixPaths), "fav");
}

// The expected dir is empty for a bare file name, where FolderToOpen would give "." instead.
struct DialogCase {
  std::string path, dir;
};

// In "C:\dir/fav.htm" the last delimiter found is the backslash at 2. It follows the drive's
// colon, so the root is kept whole.
TEST(SaveDialogFolder, WindowsPaths) {
  const DialogCase cases[] = {
      {"C:\\Favorites\\fav.htm", "C:\\Favorites"},
      {"C:\\fav.htm", "C:\\"},
      {"C:fav.htm", "C:"},
      {"fav.htm", ""},
      {"", ""},
      {"\\fav.htm", "\\"},
      {"\\\\server\\share\\fav.htm", "\\\\server\\share"},
      {"C:\\dir\\\\fav.htm", "C:\\dir\\"},
      {"C:\\dir\\", "C:\\dir"},
      {"C:\\" + kTable + "\\fav.htm", "C:\\" + kTable},
      {"C:\\" + kTable, "C:\\"},  // the last backslash byte belongs to a character
      {"C:\\dir\\" + kTable + "fav.htm", "C:\\dir"},
      {"D:", "D:"},
      {"C:\\dir/fav.htm", "C:\\"},  // the dialog's rule knows only the backslash
  };
  for (const DialogCase& c : cases)
    EXPECT_EQ(SaveDialogFolder(c.path, kWindowsPaths), c.dir) << c.path;
}

// "/fav.htm" splits at 0 and keeps its one separator, because a result of a single byte is never
// shortened. "/home/user/" ends in its last separator, so all before it is the folder.
TEST(SaveDialogFolder, PosixPaths) {
  const DialogCase cases[] = {
      {"/home/user/fav.htm", "/home/user"},
      {"/fav.htm", "/"},
      {"fav.htm", ""},
      {"dir/fav.htm", "dir"},
      {"a//fav.htm", "a/"},
      {"C:fav.htm", ""},  // no drives here
      {"/home/user/", "/home/user"},
      {"\xE3\x81\x82/fav.htm", "\xE3\x81\x82"},  // UTF-8 names are plain bytes
  };
  // The path is streamed into each check because a failure inside the loop would not otherwise
  // tell which row it came from.
  for (const DialogCase& c : cases)
    EXPECT_EQ(SaveDialogFolder(c.path, kPosixPaths), c.dir) << c.path;
}

}  // namespace
}  // namespace slimmk
