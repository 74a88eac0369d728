#include "app/application-win32.h"

#include <gtest/gtest.h>

#include "stamps/timestamp.h"

namespace {

TEST(Application, TitleIsTheWindowCaption) {
  Application application(GetModuleHandleA(nullptr));
  application.SetTitle("Slimmark");
  char caption[32] = {};
  GetWindowTextA(application.Handle(), caption, sizeof caption);
  EXPECT_STREQ(caption, "Slimmark");
}

TEST(Application, CarriesTheProgramIcon) {
  // The program's resources, as Slimmk.exe carries them.
  HMODULE program = LoadLibraryExA(SLIMMK_PROGRAM_WINDOWS, nullptr, LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_NE(program, nullptr);
  {
    Application application(program);
    ASSERT_NE(application.Handle(), nullptr);
    EXPECT_NE(SendMessageA(application.Handle(), WM_GETICON, ICON_BIG, 0), 0);
    EXPECT_NE(SendMessageA(application.Handle(), WM_GETICON, ICON_SMALL, 0), 0);
  }
  FreeLibrary(program);
}

TEST(Application, SettingsChangeRereadsSeparatorsFromUserLocale) {
  Application application(GetModuleHandleA(nullptr));
  LCID saved = GetThreadLocale();
  // The thread went astray meanwhile; the announcement brings it back to the user's locale
  // (Japanese in the tests' Wine), whose separators are "/" and ":".
  SetThreadLocale(MAKELCID(MAKELANGID(LANG_GERMAN, SUBLANG_GERMAN), SORT_DEFAULT));
  SetTimestampSeparators(DateTimeSeparators{'x', 'y'});
  SendMessageA(application.Handle(), WM_WININICHANGE, 0, reinterpret_cast<LPARAM>("intl"));
  EXPECT_EQ(GetThreadLocale(), GetUserDefaultLCID());
  EXPECT_EQ(TimestampSeparators().date, '/');
  EXPECT_EQ(TimestampSeparators().time, ':');
  SetThreadLocale(saved);
  SetTimestampSeparators(DateTimeSeparators{});
}

}  // namespace
