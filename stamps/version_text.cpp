#include "stamps/version_text.h"

#include <cstdint>

#include "platform/version_info.h"

std::string GetVersionText(const std::string& path) {
  std::uint32_t ms = 0;
  if (path.empty() || !ReadFileVersionMS(path, &ms)) ms = 0;
  return std::to_string(ms >> 16) + "." + std::to_string(ms & 0xFFFFu);
}
