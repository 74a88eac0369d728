/*
 * Reads the /proc/self/exe link into a growing buffer.
 */
#include <unistd.h>

#include <vector>

#include "platform/module_path.h"

std::string OwnModulePath() {
  std::vector<char> buf(4096);
  for (;;) {
    ssize_t n = readlink("/proc/self/exe", buf.data(), buf.size());
    if (n < 0) return std::string();
    // readlink truncates silently, so a completely filled buffer counts as cut short.
    if (static_cast<std::size_t>(n) < buf.size()) return std::string(buf.data(), n);
    buf.resize(buf.size() * 2);
  }
}
