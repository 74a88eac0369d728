// The running program's own file and the version record it carries. Implemented per system in
// program_file-posix.cpp (the ELF section) / program_file-win32.cpp (the version resource).
#ifndef SLIMMK_PLATFORM_PROGRAM_FILE_H_
#define SLIMMK_PLATFORM_PROGRAM_FILE_H_

#include <cstdint>
#include <string>

namespace slimmk {

// The full path of the running program's own executable file, as the system reports it (never
// taken from the command line). Empty when the system cannot tell.
std::string OwnModulePath();

// dwFileVersionMS of the fixed part of the version record in the file at `path` (major in the
// high, minor in the low 16 bits). False on every failure.
bool ReadFileVersionMS(const std::string& path, std::uint32_t* version_ms);

}  // namespace slimmk

#endif  // SLIMMK_PLATFORM_PROGRAM_FILE_H_
