// Reading the version record that an executable file carries.
#ifndef SLIMMK_PLATFORM_VERSION_INFO_H_
#define SLIMMK_PLATFORM_VERSION_INFO_H_

#include <cstdint>
#include <string>

// dwFileVersionMS of the fixed part of the version record in the file at `path` (major in the
// high, minor in the low 16 bits). False on every failure.
bool ReadFileVersionMS(const std::string& path, std::uint32_t* version_ms);

#endif  // SLIMMK_PLATFORM_VERSION_INFO_H_
