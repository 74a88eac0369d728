/*
 * Pins the error messages byte for byte, so a change in a pattern or in how its argument is filled
 * in fails here.
 */
#include "classlib/exceptions.h"

#include <gtest/gtest.h>

namespace slimmk {

namespace {

TEST(ErrorMessages, ShiftJisTextsWithTheirArgument) {
  // ファイル %s は開けません / ファイル %s を作成できません /
  // リストのインデックスが範囲を超えています (%d)
  const std::string file = "\x83t\x83@\x83\x43\x83\x8B ";
  EXPECT_EQ(EFOpenError("C:\\a b.htm").Message(),
            file + "C:\\a b.htm \x82\xCD\x8AJ\x82\xAF\x82\xDC\x82\xB9\x82\xF1");
  // The path holds a %s of its own, which must come out literally rather than be taken for a
  // placeholder.
  EXPECT_EQ(EFCreateError("/tmp/%s.htm").Message(),
            file + "/tmp/%s.htm \x82\xF0\x8D\xEC\x90\xAC\x82\xC5\x82\xAB\x82\xDC\x82\xB9\x82\xF1");
  // C, f and b are written as \x43, \x66 and \x62 because a bare one after \x83 would be read as a
  // further hex digit.
  EXPECT_EQ(EStringListError(-1).Message(),
            "\x83\x8A\x83X\x83g\x82\xCC\x83\x43\x83\x93\x83\x66\x83\x62\x83N\x83X\x82\xAA\x94\xCD"
            "\x88\xCD\x82\xF0\x92\xB4\x82\xA6\x82\xC4\x82\xA2\x82\xDC\x82\xB7 (-1)");
  EXPECT_EQ(EWriteError().Message(),
            "\x83X\x83g\x83\x8A\x81[\x83\x80\x82\xD6\x82\xCC\x8F\x91\x82\xAB\x8D\x9E\x82\xDD\x83G"
            "\x83\x89\x81[");
  EXPECT_EQ(EReadError().Message(),
            "\x83X\x83g\x83\x8A\x81[\x83\x80\x82\xCC\x93\xC7\x82\xDD\x8D\x9E\x82\xDD\x83G\x83\x89"
            "\x81[");
}

TEST(ErrorMessages, PathBytesAreInsertedAsTheyAre) {
  const std::string path = "C:\\\x95\\%d\x82\xA0.htm";  // bytes that look like markup stay
  EFOpenError e(path);
  EXPECT_EQ(e.Argument(), path);
  EXPECT_NE(e.Message().find(path), std::string::npos);
}

}  // namespace

}  // namespace slimmk
