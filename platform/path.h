// Taking paths apart and putting them together: the one place that knows what separates the
// parts of a path. Pure byte work, the same on every system; only NativePathSyntax() differs.
#ifndef SLIMMK_PLATFORM_PATH_H_
#define SLIMMK_PLATFORM_PATH_H_

#include <cstddef>
#include <string>
#include <string_view>

namespace slimmk {

struct PathSyntax {
  char separator;                       // the one the system writes: '\\' or '/'
  char other_separator;                 // one it also accepts ('/' on Windows), or '\0'
  char drive_delimiter;                 // ':' on Windows, '\0' where there are no drives
  bool (*is_lead_byte)(unsigned char);  // first byte of a double-byte character
};

// POSIX: "/" only; file names are UTF-8 or single-byte, so "/" never stands inside a character.
extern const PathSyntax kPosixPaths;
// Windows: "\" and "/", drives, and names in the ANSI code page, where a backslash byte can be
// the second byte of a character such as "ソ".
extern const PathSyntax kWindowsPaths;

// The syntax of the system the program runs on (defined beside the system's file services).
const PathSyntax& NativePathSyntax();

// Where the last part of `path` begins: after its last separator or drive delimiter. A byte
// that is the second byte of a double-byte character is never one.
std::size_t FileNameStart(std::string_view path, const PathSyntax& syntax);

// The folder as written in the path, its last separator included; empty for a bare name.
inline std::string_view FolderPart(std::string_view path, const PathSyntax& syntax) {
  return path.substr(0, FileNameStart(path, syntax));
}
// The last part of the path: a file's name.
inline std::string_view FileNamePart(std::string_view path, const PathSyntax& syntax) {
  return path.substr(FileNameStart(path, syntax));
}

// The folder to open for the file at `path`: "." for a bare name, the root kept whole, and
// otherwise the folder without its last separator.
std::string FolderToOpen(std::string_view path, const PathSyntax& syntax);

// `name` inside `folder`; `name` alone when the folder is empty or the name begins at the root.
std::string JoinPath(std::string_view folder, std::string_view name, const PathSyntax& syntax);

// `name` with "." and `extension` added when its last part has no extension.
std::string WithDefaultExtension(std::string_view name, std::string_view extension,
                                 const PathSyntax& syntax);

// The folder the save dialog starts in, taken from the input path by the dialog's own rule: the
// path before its last `separator` or drive delimiter (the other separator does not count), but
// a drive's root ("C:\", "/") or a bare drive ("C:") whole; empty for a bare file name.
std::string SaveDialogFolder(std::string_view path, const PathSyntax& syntax);

}  // namespace slimmk

#endif  // SLIMMK_PLATFORM_PATH_H_
