#include "stamps/version_text.h"

#include <cstdint>

#include "platform/program_file.h"

namespace slimmk {

std::string GetVersionText(const std::string& path) {
  std::uint32_t ms = 0;
  if (path.empty() || !ReadFileVersionMS(path, &ms)) ms = 0;
  return std::to_string(ms >> 16) + "." + std::to_string(ms & 0xFFFFu);
}

// The program's own file does not change under it while it runs: its record is read once. (A
// run converts once, but a fuzz target or a benchmark converts again and again.)
std::string OwnVersionText() {
  static const std::string text = GetVersionText(OwnModulePath());
  return text;
}

}  // namespace slimmk
