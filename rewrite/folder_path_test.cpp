// The PATH syntax of --folder, --exclude and the folder list: read, written, and read back.
#include "rewrite/folder_path.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "classlib/exceptions.h"

namespace slimmk {

namespace {

using Names = std::vector<std::string>;

TEST(FolderPath, ReadsNamesAndWritesThemBack) {
  struct Case {
    const char* name;
    std::string path;
    Names names;
  };
  const Case cases[] = {
      {"one name", "News", {"News"}},
      {"nested", "Bookmarks bar/News/Daily", {"Bookmarks bar", "News", "Daily"}},
      {"slash in a name", "AC\\/DC/Live", {"AC/DC", "Live"}},
      {"backslash in a name", "C:\\\\Users", {"C:\\Users"}},
      {"both, and at a name's ends", "\\//\\\\", {"/", "\\"}},
      {"spaces kept", " a / b ", {" a ", " b "}},
      {"UTF-8 names",
       "\xE3\x83\x8B\xE3\x83\xA5\xE3\x83\xBC\xE3\x82\xB9/x",
       {"\xE3\x83\x8B\xE3\x83\xA5\xE3\x83\xBC\xE3\x82\xB9", "x"}},
      {"Shift-JIS byte 5C inside a character is escaped", "\x95\\\\", {"\x95\\"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ParseFolderPath(c.path), c.names) << c.name;
    EXPECT_EQ(FormatFolderPath(c.names), c.path) << c.name;
  }
}

// A folder without a name keeps its empty place: what is under it never takes the PATH of a
// top-level folder, and no PATH names it.
TEST(FolderPath, AFolderWithoutANameKeepsItsPlace) {
  EXPECT_EQ(FormatFolderPath(Names{"", "inner"}), "/inner");
  EXPECT_EQ(FormatFolderPath(Names{"a", "", "b"}), "a//b");
  EXPECT_THROW(ParseFolderPath("/inner"), EFolderPathError);
}

TEST(FolderPath, MalformedPathsAreErrorsThatNameThem) {
  const char* const malformed[] = {
      "", "/", "/News", "News/", "a//b", "News\\", "a\\b", "a\\", "\\",
  };
  for (const char* path : malformed) {
    try {
      ParseFolderPath(path);
      ADD_FAILURE() << "no error for \"" << path << "\"";
    } catch (const EFolderPathError& e) {
      EXPECT_EQ(e.Argument(), path);
    }
  }
}

}  // namespace

}  // namespace slimmk
