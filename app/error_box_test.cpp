/*
 * Checks both halves of error reporting: the full stop that ErrorBoxText adds to a message, and
 * the way RunReportingErrors turns an exception into one box. A recording UserInterface stands in
 * for the real one, keeps the messages it is given and fails the test if anything but an error box
 * is asked for.
 */
#include "app/error_box.h"

#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/user_interface.h"
#include "classlib/exceptions.h"

namespace slimmk {

namespace {

TEST(ErrorBoxText, FullStopAfterCharactersAboveIt) {
  // The rows sit close around the full stop, 0x2E: "-" is 0x2D and gets none, "/" is 0x2F and gets
  // one. In the last row, looking at the final byte alone would find a full stop and add nothing.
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
  // The closing parenthesis, 0x29, sorts below the full stop, so nothing is added.
  EXPECT_EQ(ErrorBoxText(EStringListError(1).Message()).back(), ')');
}

// Records the error boxes; no dialog or question may come up while errors are reported.
class ErrorBoxRecorder : public UserInterface {
 public:
  bool Execute(TOpenDialog&) override { return Unexpected(); }
  bool Execute(TSaveDialog&) override { return Unexpected(); }
  BoxResult ShowMessageBox(const MessageBoxRequest&) override {
    Unexpected();
    return BoxResult::kClosed;
  }
  // Keeps the message as the exception gives it, without the full stop of ErrorBoxText, so the
  // expected texts below are plain Message() results.
  void ShowErrorBox(const Exception& error) override { shown.push_back(error.Message()); }

  std::vector<std::string> shown;

 private:
  bool Unexpected() {
    // Does not stop the test; the false returned afterwards reads as a cancelled dialog.
    ADD_FAILURE() << "only the error box belongs here";
    return false;
  }
};

TEST(RunReportingErrors, EveryErrorThatEndsTheWorkBecomesOneErrorBox) {
  struct {
    const char* name;
    // The standard exceptions bring no text of their own into the box: the "x" of length_error is
    // lost and the EOutOfMemory message shown.
    std::function<void()> work;
    std::string message;
  } cases[] = {
      {"open error", [] { throw EFOpenError("a.htm"); }, EFOpenError("a.htm").Message()},
      {"index error", [] { throw EStringListError(5); }, EStringListError(5).Message()},
      {"out of memory", [] { throw std::bad_alloc(); }, EOutOfMemory().Message()},
      {"too large for a string", [] { throw std::length_error("x"); }, EOutOfMemory().Message()},
  };
  for (const auto& c : cases) {
    ErrorBoxRecorder ui;
    EXPECT_FALSE(RunReportingErrors(ui, c.work)) << c.name;
    // Comparing whole vectors also fails when a second box was shown.
    EXPECT_EQ(ui.shown, std::vector<std::string>{c.message}) << c.name;
  }
}

TEST(RunReportingErrors, WorkWithoutErrorShowsNothing) {
  ErrorBoxRecorder ui;
  // Tells work that ran from a true returned without running it.
  bool ran = false;
  EXPECT_TRUE(RunReportingErrors(ui, [&] { ran = true; }));
  EXPECT_TRUE(ran);
  EXPECT_TRUE(ui.shown.empty());
}

}  // namespace

}  // namespace slimmk
