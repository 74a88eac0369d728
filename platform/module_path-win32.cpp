#include <windows.h>

#include <vector>

#include "platform/module_path.h"

std::string OwnModulePath() {
  // MAX_PATH + 1 is enough for every ordinary path; a longer one would come back cut short and
  // then name no file, so the buffer grows until the whole path fits.
  std::vector<char> buf(MAX_PATH + 1);
  for (;;) {
    DWORD n = GetModuleFileNameA(nullptr, buf.data(), static_cast<DWORD>(buf.size()));
    if (n == 0) return std::string();
    if (n < buf.size()) return std::string(buf.data(), n);
    if (buf.size() >= 65536) return std::string();
    buf.resize(buf.size() * 2);
  }
}
