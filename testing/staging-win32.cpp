#include <windows.h>

#include <algorithm>
#include <utility>

#include "platform/unique_handle-win32.h"
#include "testing/staging.h"

namespace slimmk {

namespace {

// Wine's bridge to Unix file names; present only when the tests run under Wine.
using UnixFileName = char*(CDECL*)(LPCWSTR);
UnixFileName WineUnixFileName() {
  return reinterpret_cast<UnixFileName>(reinterpret_cast<void (*)()>(
      GetProcAddress(GetModuleHandleA("kernel32.dll"), "wine_get_unix_file_name")));
}

std::wstring Wide(const std::string& text) {
  std::wstring wide(text.size() + 1, L'\0');
  int n =
      MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, wide.data(), static_cast<int>(wide.size()));
  wide.resize(n > 0 ? n - 1 : 0);
  return wide;
}

bool IsRelative(const std::string& path) {
  return !(path.size() >= 2 && path[1] == ':') && !path.starts_with("\\") && !path.starts_with("/");
}

std::string WithSeparator(std::string path, char from, char to) {
  std::replace(path.begin(), path.end(), from, to);
  return path;
}

bool Exists(const std::string& path) {
  return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Runs a program of the Unix side, through Wine, and waits until `done` says it has done its
// work: Wine cannot wait for a Unix program nor learn its exit status.
bool RunOnUnixSide(const char* program, std::string command_line,
                   const std::function<bool()>& done) {
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process = {};
  if (!CreateProcessA(program, command_line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                      &startup, &process)) {
    return false;
  }
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  for (int i = 0; i < 1000; ++i) {
    if (done()) return true;
    Sleep(10);
  }
  return false;
}

// The Unix name of a Windows path; empty when not under Wine.
std::string UnixName(const std::string& path) {
  UnixFileName unix_file_name = WineUnixFileName();
  if (unix_file_name == nullptr) return "";
  char* name = unix_file_name(Wide(path).c_str());
  std::string result = name != nullptr ? name : "";
  HeapFree(GetProcessHeap(), 0, name);
  return result;
}

bool FileInformation(const std::string& path, BY_HANDLE_FILE_INFORMATION* info) {
  // Backup semantics open a folder too; no access right is needed to ask about the file.
  UniqueHandle file(CreateFileA(path.c_str(), 0,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  return file.valid() && GetFileInformationByHandle(file.get(), info);
}

}  // namespace

SymbolicLink::SymbolicLink(std::string link, const std::string& target) {
  // Wine's CreateSymbolicLinkA reports success but creates nothing; the link itself tells.
  if (CreateSymbolicLinkA(link.c_str(), WithSeparator(target, '/', '\\').c_str(),
                          SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE) &&
      Exists(link)) {
    undo_ = [link = std::move(link)] { DeleteFileA(link.c_str()); };
    return;
  }
  // Under Wine the link is made on the Unix side, by the system's ln. A relative target stays
  // relative, so that it is taken from the link's folder as on Windows.
  const std::string unix_link = UnixName(link);
  const std::string unix_target =
      IsRelative(target) ? WithSeparator(target, '\\', '/') : UnixName(target);
  if (unix_link.empty() || unix_target.empty()) return;
  // Wine splits the command line by the Windows rules before handing it to Unix.
  if (RunOnUnixSide("Z:\\bin\\ln", "ln -s \"" + unix_target + "\" \"" + unix_link + "\"",
                    [&] { return Exists(link); })) {
    // Removed on the Unix side too: Wine's DeleteFileA removes the file that a link leads to.
    undo_ = [link = std::move(link), unix_link] {
      RunOnUnixSide("Z:\\bin\\rm", "rm -f \"" + unix_link + "\"", [&] { return !Exists(link); });
    };
  }
}

SymbolicLink::~SymbolicLink() {
  if (undo_) undo_();
}

std::optional<bool> IsSymbolicLink(const std::string& path) {
  const DWORD attributes = GetFileAttributesA(path.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
    return true;
  }
  if (WineUnixFileName() != nullptr) return std::nullopt;
  return false;
}

std::string FileIdentity(const std::string& path) {
  BY_HANDLE_FILE_INFORMATION info;
  if (!FileInformation(path, &info)) return "";
  return std::to_string(info.dwVolumeSerialNumber) + ":" + std::to_string(info.nFileIndexHigh) +
         ":" + std::to_string(info.nFileIndexLow);
}

std::uint64_t NameCount(const std::string& path) {
  BY_HANDLE_FILE_INFORMATION info;
  return FileInformation(path, &info) ? info.nNumberOfLinks : 0;
}

std::string Protection(const std::string& path) {
  const DWORD attributes = GetFileAttributesA(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return "";
  return std::to_string(attributes);
}

ReadOnlyFile::ReadOnlyFile(const std::string& path) {
  const DWORD attributes = GetFileAttributesA(path.c_str());
  // "Normal" stands only alone.
  if (attributes == INVALID_FILE_ATTRIBUTES ||
      !SetFileAttributesA(path.c_str(),
                          (attributes & ~DWORD{FILE_ATTRIBUTE_NORMAL}) | FILE_ATTRIBUTE_READONLY)) {
    return;
  }
  undo_ = [path, attributes] { SetFileAttributesA(path.c_str(), attributes); };
}

ReadOnlyFile::~ReadOnlyFile() {
  if (undo_) undo_();
}

// Windows has no FIFO to make by name, and its device NUL opens and reads as an empty file.
std::vector<std::string> NotPlainFiles(const std::string&) { return {}; }

// Windows has neither sysfs nor procfs, whose sizes say nothing of their content.
const char* FileShorterThanItsSize() { return nullptr; }
const char* FileLongerThanItsSize() { return nullptr; }

// Windows has no file-size limit for a process, and a full disk cannot be staged under Wine.
std::optional<int> WithFileSizeLimit(std::uint64_t, const std::function<int()>&) {
  return std::nullopt;
}

}  // namespace slimmk
