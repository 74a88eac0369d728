#include <windows.h>

#include <vector>

#include "platform/program_file.h"
#include "platform/wide_text-win32.h"

namespace slimmk {

std::string OwnModulePath() {
  // MAX_PATH + 1 is enough for every ordinary path; a longer one would come back cut short and
  // then name no file, so the buffer grows until the whole path fits.
  std::vector<wchar_t> buf(MAX_PATH + 1);
  for (;;) {
    DWORD n = GetModuleFileNameW(nullptr, buf.data(), static_cast<DWORD>(buf.size()));
    if (n == 0) return std::string();
    if (n < buf.size()) return Utf8FromWide(std::wstring_view(buf.data(), n));
    if (buf.size() >= 65536) return std::string();
    buf.resize(buf.size() * 2);
  }
}

bool ReadFileVersionMS(const std::string& path, std::uint32_t* version_ms) {
  const std::wstring wide_path = WideFromUtf8(path);
  DWORD handle = 0;
  DWORD size = GetFileVersionInfoSizeW(wide_path.c_str(), &handle);
  if (size == 0) return false;
  std::vector<unsigned char> record(size);
  if (!GetFileVersionInfoW(wide_path.c_str(), handle, size, record.data())) return false;
  void* fixed = nullptr;
  UINT length = 0;
  if (!VerQueryValueW(record.data(), L"\\", &fixed, &length)) return false;
  // A root block too short for the fixed part would make the read run past it.
  if (fixed == nullptr || length < sizeof(VS_FIXEDFILEINFO)) return false;
  *version_ms = static_cast<const VS_FIXEDFILEINFO*>(fixed)->dwFileVersionMS;
  return true;
}

}  // namespace slimmk
