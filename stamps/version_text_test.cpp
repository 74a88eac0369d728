#include "stamps/version_text.h"

#include <gtest/gtest.h>

#include "platform/program_file.h"
#include "testing/temp_dir.h"

namespace slimmk {

namespace {

// The test binary carries the same record as the program.
TEST(GetVersionText, ReadsTheRunningFileAsTheSystemReportsIt) {
  EXPECT_EQ("0.5", GetVersionText(OwnModulePath()));
}

// Nothing of one reading is left to spoil the next: each call reads the record in full again.
TEST(GetVersionText, GivesTheSameTextOnEveryCall) {
  const std::string path = OwnModulePath();
  for (int call = 0; call < 3; ++call) EXPECT_EQ(GetVersionText(path), "0.5") << call;
}

TEST(GetVersionText, GivesZeroPointZeroWhenThereIsNoRecordToRead) {
  TempDir dir;
  const std::string cases[] = {
      "",
      dir.File("missing.exe"),
      dir.File("no-such-folder/Slimmk.exe"),
      dir.Write("empty.exe", ""),
      dir.Write("text.exe", "<!DOCTYPE NETSCAPE-Bookmark-file-1>\r\n"),
      dir.path().string(),  // a folder
  };
  for (const std::string& path : cases) {
    SCOPED_TRACE(path);
    EXPECT_EQ("0.0", GetVersionText(path));
  }
}

}  // namespace

}  // namespace slimmk
