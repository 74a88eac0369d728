// The file services under the line list: whole-file reading and writing, and the existence
// check of the conversion. One implementation per system (file_io-posix.cpp, file_io-win32.cpp).
#ifndef SLIMMK_PLATFORM_FILE_IO_H_
#define SLIMMK_PLATFORM_FILE_IO_H_

#include <string>
#include <string_view>

// True when `pattern`, looked up as a directory search pattern in which "*" and "?" are
// wildcards, finds an entry first that is not a directory. A plain path without wildcards is
// simply an existing non-directory.
bool FirstMatchIsFile(const std::string& pattern);

// The whole content of the file at `path`, read with one read.
// Throws EFOpenError when the file cannot be opened for reading.
std::string ReadWholeFile(const std::string& path);

// Creates (or empties) the file at `path` and writes `bytes` with one write.
// Throws EFCreateError when the file cannot be created, EWriteError on a short write.
void WriteWholeFile(const std::string& path, std::string_view bytes);

#endif  // SLIMMK_PLATFORM_FILE_IO_H_
