/*
 * Asks the system for the first entry that fits the pattern and reports whether it is no
 * directory.
 */
#include <windows.h>

#include "platform/file_io.h"

bool FirstMatchIsFile(const std::string& pattern) {
  if (pattern.empty()) return false;
  WIN32_FIND_DATAA entry;
  HANDLE search = FindFirstFileA(pattern.c_str(), &entry);
  if (search == INVALID_HANDLE_VALUE) return false;
  FindClose(search);
  return (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}
