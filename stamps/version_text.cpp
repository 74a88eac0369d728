#include "stamps/version_text.h"

#include <cstdint>

#include "platform/program_file.h"

namespace slimmk {

std::string GetVersionText(const std::string& path) {
  std::uint32_t ms = 0;
  if (path.empty() || !ReadFileVersionMS(path, &ms)) ms = 0;
  return std::to_string(ms >> 16) + "." + std::to_string(ms & 0xFFFFu);
}

std::string OwnVersionText() { return GetVersionText(OwnModulePath()); }

}  // namespace slimmk
