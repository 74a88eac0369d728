#include <windows.h>

#include <vector>

#include "platform/version_info.h"

bool ReadFileVersionMS(const std::string& path, std::uint32_t* version_ms) {
  DWORD handle = 0;
  DWORD size = GetFileVersionInfoSizeA(path.c_str(), &handle);
  if (size == 0) return false;
  std::vector<unsigned char> record(size);
  if (!GetFileVersionInfoA(path.c_str(), handle, size, record.data())) return false;
  void* fixed = nullptr;
  UINT length = 0;
  if (!VerQueryValueA(record.data(), "\\", &fixed, &length)) return false;
  // A root block too short for the fixed part would make the read run past it.
  if (fixed == nullptr || length < sizeof(VS_FIXEDFILEINFO)) return false;
  *version_ms = static_cast<const VS_FIXEDFILEINFO*>(fixed)->dwFileVersionMS;
  return true;
}
