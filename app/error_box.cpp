#include "app/error_box.h"

#include <string_view>

std::string ErrorBoxText(const std::string& message) {
  if (message.empty()) return message;
  // The last character is compared as its one or two bytes: a Shift-JIS character ends in a
  // second byte that may be anything, so find where the last character starts.
  std::size_t start = 0;
  std::size_t last = 0;
  while (start < message.size()) {
    last = start;
    auto b = static_cast<unsigned char>(message[start]);
    bool lead = (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
    start += (lead && start + 1 < message.size()) ? 2 : 1;
  }
  if (std::string_view(message).substr(last) > ".") return message + ".";
  return message;
}
