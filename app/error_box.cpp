#include "app/error_box.h"

#include <new>
#include <stdexcept>
#include <string_view>

#include "app/user_interface.h"
#include "classlib/exceptions.h"
#include "platform/locale.h"

namespace slimmk {

std::string ErrorBoxText(const std::string& message) {
  if (message.empty()) return message;
  // The last character is compared as its one or two bytes: a Shift-JIS character ends in a
  // second byte that may be anything, so find where the last character starts.
  std::size_t start = 0;
  std::size_t last = 0;
  while (start < message.size()) {
    last = start;
    const bool lead = IsAnsiLeadByte(static_cast<unsigned char>(message[start]));
    start += (lead && start + 1 < message.size()) ? 2 : 1;
  }
  if (std::string_view(message).substr(last) > ".") return message + ".";
  return message;
}

bool RunReportingErrors(UserInterface& ui, const std::function<void()>& work) {
  try {
    work();
    return true;
  } catch (const Exception& error) {
    ui.ShowErrorBox(error);
  } catch (const std::bad_alloc&) {
    ui.ShowErrorBox(EOutOfMemory());
  } catch (const std::length_error&) {
    ui.ShowErrorBox(EOutOfMemory());
  }
  return false;
}

}  // namespace slimmk
