/*
 * Checks how a dialog's settings are turned into the OPENFILENAMEA structure that the Windows file
 * dialogs take. FileDialogFilter builds the filter list, and FileDialogCall fills the structure,
 * which the tests read without opening a dialog.
 */
#include "app/windows_ui-win32.h"

#include <gtest/gtest.h>

#include "resources/form1_settings.h"

namespace {

TEST(FileDialogFilter, PairsBecomeNulSeparatedList) {
  // The length is given because a literal with NULs would otherwise end at the first: 8 + 4 + 4 +
  // 4 bytes for the parts with their NULs, and 1 for the closing NUL.
  EXPECT_EQ(FileDialogFilter("A (*.a)|*.a|All|*.*"), std::string("A (*.a)\0*.a\0All\0*.*\0\0", 21));
  EXPECT_EQ(FileDialogFilter(""), std::string("\0\0", 2));
}

TEST(FileDialogFilter, BarAsSecondByteOfCharacterStays) {
  // ポ is 0x83 0x7C: its second byte is "|".
  EXPECT_EQ(FileDialogFilter("\x83\x7C|*.a"), std::string("\x83\x7C\0*.a\0\0", 8));
}

TEST(FileDialogCall, OpenDialogSettings) {
  TOpenDialog dialog = MakeOpenDialog1();
  FileDialogCall call(dialog, nullptr);
  const OPENFILENAMEA& ofn = *call.get();
  EXPECT_EQ(ofn.Flags, static_cast<DWORD>(OFN_EXPLORER | OFN_HIDEREADONLY | OFN_ENABLESIZING));
  EXPECT_EQ(ofn.nFilterIndex, 1u);
  EXPECT_STREQ(ofn.lpstrDefExt, "htm");
  EXPECT_STREQ(ofn.lpstrTitle, dialog.Title.c_str());
  // Compared over the full length, as EXPECT_STREQ would stop after the filter's first part.
  EXPECT_EQ(std::string(ofn.lpstrFilter, FileDialogFilter(dialog.Filter).size()),
            FileDialogFilter(dialog.Filter));
  EXPECT_EQ(ofn.lpstrInitialDir, nullptr);
  EXPECT_STREQ(ofn.lpstrFile, "");
}

TEST(FileDialogCall, SaveDialogProposesInputFile) {
  TSaveDialog dialog = MakeSaveDialog1();
  dialog.InitialDir = "C:\\favs";
  dialog.FileName = "C:\\favs\\fav.htm";
  FileDialogCall call(dialog, nullptr);
  const OPENFILENAMEA& ofn = *call.get();
  EXPECT_EQ(ofn.Flags, static_cast<DWORD>(OFN_EXPLORER | OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY));
  EXPECT_STREQ(ofn.lpstrInitialDir, "C:\\favs");
  EXPECT_STREQ(ofn.lpstrFile, "C:\\favs\\fav.htm");
  // Strictly greater, to leave room for the terminating NUL.
  EXPECT_GT(ofn.nMaxFile, dialog.FileName.size());
  EXPECT_EQ(call.FileName(), dialog.FileName);
}

}  // namespace
