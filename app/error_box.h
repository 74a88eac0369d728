#ifndef SLIMMK_APP_ERROR_BOX_H_
#define SLIMMK_APP_ERROR_BOX_H_

#include <string>

// The text the error box shows for an error's message: a full stop is added unless the message
// is empty or already ends in "." or a byte below it (so "(1)" keeps its ")" last).
std::string ErrorBoxText(const std::string& message);

#endif  // SLIMMK_APP_ERROR_BOX_H_
