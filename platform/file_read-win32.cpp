#include <windows.h>

#include <new>
#include <string>

#include "platform/exceptions.h"
#include "platform/file_io.h"
#include "platform/unique_handle-win32.h"

std::string ReadWholeFile(const std::string& path) {
  // Others may go on reading the file, but nobody may write it while it is read.
  UniqueHandle file(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.valid()) throw EFOpenError(path);
  LARGE_INTEGER size;
  if (!GetFileSizeEx(file.get(), &size)) throw EFOpenError(path);
  // On the 32-bit program a size past what memory can hold must not wrap into a small one: that
  // would convert the file's first bytes and offer them for saving over the whole file.
  if (size.QuadPart < 0 ||
      static_cast<unsigned long long>(size.QuadPart) > std::string().max_size()) {
    throw std::bad_alloc();
  }
  std::string bytes(static_cast<std::size_t>(size.QuadPart), '\0');
  std::size_t got = 0;
  while (got < bytes.size()) {
    DWORD chunk =
        static_cast<DWORD>(bytes.size() - got < 0x40000000u ? bytes.size() - got : 0x40000000u);
    DWORD n = 0;
    if (!ReadFile(file.get(), bytes.data() + got, chunk, &n, nullptr) || n == 0) break;
    got += n;
  }
  // Converting half a document would later overwrite the whole one with it.
  if (got != bytes.size()) throw EReadError();
  return bytes;
}
