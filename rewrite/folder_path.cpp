/*
 * Splits a PATH into folder names and joins names into a PATH, with one escaping rule for both
 * directions, so that what is written reads back the same.
 */
#include "rewrite/folder_path.h"

#include "classlib/exceptions.h"

namespace slimmk {

std::vector<std::string> ParseFolderPath(std::string_view path) {
  std::vector<std::string> names(1);
  for (std::size_t i = 0; i < path.size(); ++i) {
    const char c = path[i];
    if (c == '\\') {
      // A Windows user's "a\b" meant two folders or one: neither is guessed.
      if (i + 1 == path.size() || (path[i + 1] != '/' && path[i + 1] != '\\')) {
        throw EFolderPathError(std::string(path));
      }
      // Takes the escaped byte and steps over it, so it never acts as a separator: "AC\/DC" stays
      // one name.
      names.back() += path[++i];
    } else if (c == '/') {
      if (names.back().empty()) throw EFolderPathError(std::string(path));
      names.emplace_back();
    } else {
      names.back() += c;
    }
  }
  if (names.back().empty()) throw EFolderPathError(std::string(path));
  return names;
}

void AppendFolderName(std::string& path, std::string_view name, bool first) {
  if (!first) path += '/';
  for (const char c : name) {
    if (c == '/' || c == '\\') path += '\\';
    path += c;
  }
}

std::string FormatFolderPath(std::span<const std::string> names) {
  std::string path;
  // The first name is told by its address, so an empty or repeated name still gets its "/".
  for (const std::string& name : names) AppendFolderName(path, name, &name == names.data());
  return path;
}

}  // namespace slimmk
