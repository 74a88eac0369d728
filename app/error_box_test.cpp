#include "app/error_box.h"

#include <gtest/gtest.h>

#include "platform/exceptions.h"

namespace {

TEST(ErrorBoxText, FullStopAfterCharactersAboveIt) {
  struct {
    std::string message, text;
  } cases[] = {
      {"", ""},
      {"abc", "abc."},
      {"(1)", "(1)"},  // ")" sorts below "."
      {"ends.", "ends."},
      {"dash-", "dash-"},
      {"slash/", "slash/."},
      {"\x82\xF1", "\x82\xF1."},    // ん: a double-byte character sorts above "."
      {"x\x83\x2E", "x\x83\x2E."},  // a character whose second byte is "." is still above it
  };
  for (const auto& c : cases) EXPECT_EQ(ErrorBoxText(c.message), c.text) << c.message;
}

TEST(ErrorBoxText, ErrorsOfTheFileServicesEndInFullStopIndexErrorDoesNot) {
  EXPECT_EQ(ErrorBoxText(EFOpenError("a.htm").Message()).back(), '.');
  EXPECT_EQ(ErrorBoxText(EFCreateError("a.htm").Message()).back(), '.');
  EXPECT_EQ(ErrorBoxText(EWriteError().Message()).back(), '.');
  EXPECT_EQ(ErrorBoxText(EStringListError(1).Message()).back(), ')');
}

}  // namespace
