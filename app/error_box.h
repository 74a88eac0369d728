#ifndef SLIMMK_APP_ERROR_BOX_H_
#define SLIMMK_APP_ERROR_BOX_H_

#include <functional>
#include <string>

namespace slimmk {

// The text the error box shows for an error's message: a full stop is added unless the message
// is empty or already ends in "." or a byte below it (so "(1)" keeps its ")" last).
std::string ErrorBoxText(const std::string& message);

class UserInterface;

// Runs `work` (a conversion) and turns every error that ends it into the error box of `ui`: the
// core's exceptions as they are, memory running out (also a file too large for a string) as
// EOutOfMemory. The one place where errors are caught; false when one was.
bool RunReportingErrors(UserInterface& ui, const std::function<void()>& work);

}  // namespace slimmk

#endif  // SLIMMK_APP_ERROR_BOX_H_
