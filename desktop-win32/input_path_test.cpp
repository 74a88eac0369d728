#include "desktop-win32/input_path.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "testing/temp_dir.h"

namespace slimmk {

namespace {

// Runs the test in a folder of its own as the current folder, and goes back afterwards.
class FullInputPathTest : public testing::Test {
 protected:
  void SetUp() override {
    char old[MAX_PATH];
    GetCurrentDirectoryA(sizeof old, old);
    old_ = old;
    CreateDirectoryA(dir_.File("sub").c_str(), nullptr);
    ASSERT_TRUE(SetCurrentDirectoryA(dir_.File("sub").c_str()));
    sub_ = dir_.File("sub");
  }
  void TearDown() override { SetCurrentDirectoryA(old_.c_str()); }

  TempDir dir_;
  std::string old_, sub_;
};

TEST_F(FullInputPathTest, RelativePathsAreTakenInTheCurrentFolder) {
  EXPECT_EQ(FullInputPath("fav.htm"), sub_ + "\\fav.htm");
  EXPECT_EQ(FullInputPath("inner\\fav.htm"), sub_ + "\\inner\\fav.htm");
  EXPECT_EQ(FullInputPath("..\\fav.htm"), dir_.File("fav.htm"));
  EXPECT_EQ(FullInputPath(".\\fav*.htm"), sub_ + "\\fav*.htm");
  // On the current folder's drive.
  EXPECT_EQ(FullInputPath("\\fav.htm"), sub_.substr(0, 2) + "\\fav.htm");
  EXPECT_EQ(FullInputPath(sub_.substr(0, 2) + "fav.htm"), sub_ + "\\fav.htm");
  // Names in any script, as UTF-8: ソ (whose Shift-JIS form ends in a backslash byte), and a
  // character outside the Basic Multilingual Plane.
  EXPECT_EQ(FullInputPath("\xE3\x82\xBD.htm"), sub_ + "\\\xE3\x82\xBD.htm");
  EXPECT_EQ(FullInputPath("\xF0\x9F\x93\x9A\\..\\x.htm"), sub_ + "\\x.htm");
}

TEST_F(FullInputPathTest, FullPathsAndTheEmptyArgumentStayAsGiven) {
  for (const std::string path :
       {"", "C:\\a\\..\\b.htm", "c:/a/b.htm", "\\\\server\\share\\b.htm", "//server/share/b.htm"}) {
    EXPECT_EQ(FullInputPath(path), path);
  }
}

}  // namespace

}  // namespace slimmk
