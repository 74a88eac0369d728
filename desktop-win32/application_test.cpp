#include "desktop-win32/application.h"

#include <gtest/gtest.h>

#include "stamps/timestamp.h"

namespace slimmk {

namespace {

TEST(Application, TitleIsTheWindowCaption) {
  TimestampSource timestamp;
  Application application(GetModuleHandleA(nullptr), timestamp);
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
    TimestampSource timestamp;
    Application application(program, timestamp);
    ASSERT_NE(application.Handle(), nullptr);
    EXPECT_NE(SendMessageA(application.Handle(), WM_GETICON, ICON_BIG, 0), 0);
    EXPECT_NE(SendMessageA(application.Handle(), WM_GETICON, ICON_SMALL, 0), 0);
  }
  FreeLibrary(program);
}

TEST(Application, SettingsChangeRereadsSeparatorsFromUserLocale) {
  TimestampSource timestamp;
  Application application(GetModuleHandleA(nullptr), timestamp);
  LCID saved = GetThreadLocale();
  // The thread went astray meanwhile; the announcement brings it back to the user's locale
  // (Japanese in the tests' Wine), whose separators are "/" and ":".
  SetThreadLocale(MAKELCID(MAKELANGID(LANG_GERMAN, SUBLANG_GERMAN), SORT_DEFAULT));
  timestamp.SetSeparators(DateTimeSeparators{'x', 'y'});
  SendMessageA(application.Handle(), WM_WININICHANGE, 0, reinterpret_cast<LPARAM>("intl"));
  EXPECT_EQ(GetThreadLocale(), GetUserDefaultLCID());
  EXPECT_EQ(timestamp.Separators().date, '/');
  EXPECT_EQ(timestamp.Separators().time, ':');
  SetThreadLocale(saved);
}

}  // namespace

}  // namespace slimmk
