/*
 * Checks FirstMatchIsFile on real entries in a temporary folder. A table pairs full paths and
 * patterns with the expected answer; a second test uses names relative to the working directory.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/files.h"
#include "testing/temp_dir.h"

namespace slimmk {

namespace {

TEST(FirstMatchIsFile, PlainPathsAndPatterns) {
  TempDir dir;
  dir.Write("fav.htm", "x");
  // Read as a bracket set, "a[1]*" would need a name starting with "a1"; none exists, so that row
  // passes only if brackets are literal.
  dir.Write("a[1].htm", "x");
  std::filesystem::create_directory(dir.path() / "folder");
  std::filesystem::create_symlink(dir.File("fav.htm"), dir.path() / "link.htm");
  // The target is not created, so following the link finds nothing.
  std::filesystem::create_symlink(dir.File("gone.htm"), dir.path() / "dangling.htm");
  struct {
    std::string path;
    bool file;
  } cases[] = {
      {dir.File("fav.htm"), true},       {dir.File("missing.htm"), false},
      {dir.File("folder"), false},       {dir.File("link.htm"), true},
      {dir.File("dangling.htm"), false}, {"", false},
      {dir.File("fav*"), true},          {dir.File("f?v.htm"), true},
      {dir.File("*.html"), false},       {dir.File("fold*"), false},  // first match is a directory
      {dir.File("a[1].htm"), true},                                   // brackets are no wildcards
      {dir.File("a[1]*"), true},         {dir.File("a?1?.htm"), true},
      {dir.File("fo*/fav.htm"), false},  // wildcards only in the last part
  };
  for (const auto& c : cases) EXPECT_EQ(FirstMatchIsFile(c.path), c.file) << c.path;
}

TEST(FirstMatchIsFile, RelativePattern) {
  TempDir dir;
  dir.Write("rel.htm", "x");
  auto old = std::filesystem::current_path();
  std::filesystem::current_path(dir.path());
  EXPECT_TRUE(FirstMatchIsFile("rel.htm"));
  EXPECT_TRUE(FirstMatchIsFile("r*.htm"));
  EXPECT_FALSE(FirstMatchIsFile("x*.htm"));
  // The working directory is shared by the whole process. EXPECT goes on after a failure, so this
  // still runs then.
  std::filesystem::current_path(old);
}

}  // namespace

}  // namespace slimmk
