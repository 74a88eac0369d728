#include <windows.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "classlib/exceptions.h"
#include "platform/files.h"
#include "platform/path.h"
#include "platform/unique_handle-win32.h"
#include "platform/wide_text-win32.h"

// The file services on Windows: the existence check, whole-file reading, and the save.
namespace slimmk {

namespace {

bool NoLeadBytes(unsigned char) { return false; }

// Paths are UTF-8 inside the program and reach the system only through its wide calls. A
// character of more than one byte holds no byte below 0x80 in UTF-8, so no separator can
// stand inside one, whatever the code page.
const PathSyntax kWindowsUtf8Paths{'\\', '/', ':', &NoLeadBytes};

std::wstring SystemPath(const std::string& path);

}  // namespace

const PathSyntax& NativePathSyntax() { return kWindowsUtf8Paths; }

bool FirstMatchIsFile(const std::string& pattern) {
  if (pattern.empty()) return false;
  WIN32_FIND_DATAW entry;
  HANDLE search = FindFirstFileW(SystemPath(pattern).c_str(), &entry);
  if (search == INVALID_HANDLE_VALUE) return false;
  FindClose(search);
  return (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

namespace {

// Opens the file for one whole read and gives its size. Others may go on reading the file, but
// nobody may write it while it is read.
UniqueHandle OpenForWholeRead(const std::string& path, std::size_t* size) {
  UniqueHandle file(CreateFileW(SystemPath(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.valid()) throw EFOpenError(path);
  LARGE_INTEGER bytes;
  if (!GetFileSizeEx(file.get(), &bytes)) throw EFOpenError(path);
  // On the 32-bit program a size past what memory can hold must not wrap into a small one: that
  // would convert the file's first bytes and offer them for saving over the whole file.
  if (bytes.QuadPart < 0 || static_cast<unsigned long long>(bytes.QuadPart) > PTRDIFF_MAX) {
    throw std::bad_alloc();
  }
  *size = static_cast<std::size_t>(bytes.QuadPart);
  return file;
}

// Reads exactly `size` bytes: converting half a document would later overwrite the whole one
// with it.
void ReadExactly(HANDLE file, char* out, std::size_t size) {
  std::size_t got = 0;
  while (got < size) {
    DWORD chunk = static_cast<DWORD>(size - got < 0x40000000u ? size - got : 0x40000000u);
    DWORD n = 0;
    if (!ReadFile(file, out + got, chunk, &n, nullptr) || n == 0) break;
    got += n;
  }
  if (got != size) throw EReadError();
}

}  // namespace

std::string ReadWholeFile(const std::string& path) {
  std::size_t size = 0;
  UniqueHandle file = OpenForWholeRead(path, &size);
  std::string bytes(size, '\0');
  ReadExactly(file.get(), bytes.data(), size);
  return bytes;
}

// Straight into the block: the file is never held twice while it loads.
BigBuffer ReadWholeFileBuffer(const std::string& path) {
  std::size_t size = 0;
  UniqueHandle file = OpenForWholeRead(path, &size);
  BigBuffer buffer(size);
  PopulateBig(buffer.data(), size);
  ReadExactly(file.get(), buffer.data(), size);
  buffer.set_size(size);
  return buffer;
}

namespace {

// A symbolic link named as the target stays a link: the page replaces the file it leads to. What
// cannot be opened (a new file, a link that leads nowhere) is taken as named.
std::string FileBehindLinks(const std::string& path) {
  UniqueHandle file(CreateFileW(SystemPath(path).c_str(), 0,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (!file.valid()) return path;
  std::wstring final_path(MAX_PATH, L'\0');
  for (;;) {
    DWORD n = GetFinalPathNameByHandleW(file.get(), final_path.data(),
                                        static_cast<DWORD>(final_path.size()),
                                        FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    if (n == 0) return path;
    if (n < final_path.size()) {
      final_path.resize(n);
      return Utf8FromWide(final_path);
    }
    // Too small a buffer gives the size needed: terminator included on Windows, not under Wine
    // (where a resize to exactly that size would ask again for ever).
    final_path.resize(std::size_t{n} + 1);
  }
}

// Windows 10 (from 1607) takes long paths as they are when the user's setting allows them and
// the program's manifest declares itself aware of them.
bool SystemTakesLongPaths() {
  using Query = BOOLEAN(WINAPI*)();
  static const bool enabled = [] {
    HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    // Cast through a plain function pointer, as GetProcAddress gives one of another type.
    auto query = ntdll ? reinterpret_cast<Query>(reinterpret_cast<void (*)()>(
                             GetProcAddress(ntdll, "RtlAreLongPathsEnabled")))
                       : nullptr;
    return query != nullptr && query() != 0;
  }();
  return enabled;
}

// `path` (UTF-8) as the wide-character calls take it. A Windows that lets the program use long
// paths (the manifest asks for it) takes them as they are; every other one only in the
// long-path form ("\\?\C:\..." or "\\?\UNC\server\share\..."), which a long input and the
// temporary file beside a target near that limit need. The form is used only then, made from
// the full path, since it switches off the system's own tidying of "/", "." and "..".
std::wstring SystemPath(const std::string& path) {
  const std::wstring wide = WideFromUtf8(path);
  // Already in the long-path form (as a link's end comes back), or a device.
  if (wide.rfind(L"\\\\?\\", 0) == 0 || wide.rfind(L"\\\\.\\", 0) == 0) return wide;
  const DWORD needed = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
  if (needed == 0) return wide;
  std::wstring full(needed, L'\0');
  const DWORD got = GetFullPathNameW(wide.c_str(), needed, full.data(), nullptr);
  if (got == 0 || got >= needed) return wide;
  full.resize(got);
  if (full.size() < MAX_PATH || SystemTakesLongPaths()) return full;
  if (full.rfind(L"\\\\", 0) == 0) return L"\\\\?\\UNC\\" + full.substr(2);
  return L"\\\\?\\" + full;
}

// Anything that would stop the target from being replaced is found before a byte is written:
// a folder in its place, the read-only attribute, another program holding it open, refused
// access.
bool TargetCanBeReplaced(const std::string& path) {
  const std::wstring system_path = SystemPath(path);
  DWORD attributes = GetFileAttributesW(system_path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return true;  // a new file; its folder is tried next
  // The system refuses to create a file afresh over a hidden or system file, so such a target
  // gives the create error as a read-only one does; replacing it would also drop the attribute.
  if (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN |
                    FILE_ATTRIBUTE_SYSTEM)) {
    return false;
  }
  UniqueHandle probe(CreateFileW(system_path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                 FILE_ATTRIBUTE_NORMAL, nullptr));
  return probe.valid();
}

// The new page is written beside the target under a name of its own, so the old file stays
// whole until the finished page takes its place in one step. The name is short ("~sm", the
// process id in hex, a number), so that it stays within MAX_PATH wherever the target does
// unless the target's own name is shorter still; beyond that the long-path form takes over.
class TempFile {
 public:
  explicit TempFile(const std::string& target) {
    char pid[16];
    std::snprintf(pid, sizeof pid, "%lx", static_cast<unsigned long>(GetCurrentProcessId()));
    const std::string base =
        std::string(FolderPart(target, NativePathSyntax())) + "~sm" + pid + "-";
    for (int n = 0; n < 1000; ++n) {
      std::wstring candidate = SystemPath(base + std::to_string(n) + ".tmp");
      // Created exclusively and shared with nobody until it is complete.
      HANDLE h = CreateFileW(candidate.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
      if (h != INVALID_HANDLE_VALUE) {
        handle_ = UniqueHandle(h);
        path_ = std::move(candidate);
        return;
      }
      if (GetLastError() != ERROR_FILE_EXISTS && GetLastError() != ERROR_ALREADY_EXISTS) return;
    }
  }
  ~TempFile() {
    handle_.reset();
    if (!path_.empty()) DeleteFileW(path_.c_str());
  }
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;

  bool created() const { return handle_.valid(); }

  bool Write(std::string_view piece) {
    while (!piece.empty()) {
      DWORD chunk = static_cast<DWORD>(piece.size() < 0x40000000u ? piece.size() : 0x40000000u);
      DWORD n = 0;
      if (!WriteFile(handle_.get(), piece.data(), chunk, &n, nullptr) || n == 0) return false;
      piece.remove_prefix(n);
    }
    return true;
  }

  // Data on the disk and the handle closed, as the move needs.
  bool Finish() {
    bool flushed = FlushFileBuffers(handle_.get()) != 0;
    return handle_.reset() && flushed;
  }

  bool ReplaceTarget(const std::string& target) {
    if (!MoveFileExW(path_.c_str(), SystemPath(target).c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
      return false;
    }
    path_.clear();
    return true;
  }

 private:
  UniqueHandle handle_;
  std::wstring path_;
};

// Writes every piece, in order, to an open handle.
bool WriteAllTo(HANDLE handle, std::span<const std::string_view> pieces) {
  for (std::string_view piece : pieces) {
    while (!piece.empty()) {
      DWORD chunk = static_cast<DWORD>(piece.size() < 0x40000000u ? piece.size() : 0x40000000u);
      DWORD n = 0;
      if (!WriteFile(handle, piece.data(), chunk, &n, nullptr) || n == 0) return false;
      piece.remove_prefix(n);
    }
  }
  return true;
}

}  // namespace

void WriteWholeFile(const std::string& path, PageSource& page) {
  if (path.empty()) throw EFCreateError(path);
  std::vector<std::string_view> pieces;
  {
    // A device (NUL, CON, a port) or a pipe named as the target is written as it is: it has no
    // folder to hold a temporary file, and replacing it is never what the user meant.
    UniqueHandle device(CreateFileW(WideFromUtf8(path).c_str(), GENERIC_WRITE,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                                    nullptr));
    if (device.valid() && GetFileType(device.get()) != FILE_TYPE_DISK) {
      while (page.NextBatch(pieces)) {
        if (!WriteAllTo(device.get(), pieces)) throw EWriteError();
      }
      return;
    }
  }
  // Errors name the target as the user gave it.
  const std::string target = FileBehindLinks(path);
  if (!TargetCanBeReplaced(target)) throw EFCreateError(path);
  TempFile temp(target);
  if (!temp.created()) throw EFCreateError(path);
  while (page.NextBatch(pieces)) {
    for (std::string_view piece : pieces) {
      if (!temp.Write(piece)) throw EWriteError();
    }
  }
  if (!temp.Finish()) throw EWriteError();
  if (!temp.ReplaceTarget(target)) throw EFCreateError(path);
}

void WritePageToStream(std::FILE* out, PageSource& page) {
  std::vector<std::string_view> pieces;
  while (page.NextBatch(pieces)) {
    for (std::string_view piece : pieces) {
      if (std::fwrite(piece.data(), 1, piece.size(), out) != piece.size()) throw EWriteError(errno);
    }
  }
  if (std::fflush(out) != 0 || std::ferror(out)) throw EWriteError(errno);
}

}  // namespace slimmk
