/*
 * Asks the system twice for the full path, first for the buffer size and then for the text, and
 * falls back to the argument as given if either call fails.
 */
#include "desktop-win32/input_path.h"

#include <windows.h>

#include "platform/wide_text-win32.h"

namespace slimmk {

namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

bool IsFullPath(const std::string& path) {
  if (path.size() >= 2 && IsSeparator(path[0]) && IsSeparator(path[1])) return true;
  const char drive = path.empty() ? '\0' : path[0];
  // "C:x.htm" fails the last test: it depends on the drive's current folder.
  return path.size() >= 3 && ((drive >= 'A' && drive <= 'Z') || (drive >= 'a' && drive <= 'z')) &&
         path[1] == ':' && IsSeparator(path[2]);
}

}  // namespace

std::string FullInputPath(const std::string& argument) {
  if (argument.empty() || IsFullPath(argument)) return argument;
  const std::wstring wide = WideFromUtf8(argument);
  const DWORD needed = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
  if (needed == 0) return argument;
  std::wstring full(needed, L'\0');
  const DWORD got = GetFullPathNameW(wide.c_str(), needed, full.data(), nullptr);
  // On success `got` leaves out the terminator that `needed` counts: 4 against 5 for "C:\a".
  if (got == 0 || got >= needed) return argument;
  full.resize(got);
  return Utf8FromWide(full);
}

}  // namespace slimmk
