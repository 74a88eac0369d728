#include "app/directory_part.h"

#include <vector>

std::string DirectoryPart(const std::string& path, const PathSyntax& syntax) {
  // Mark the bytes that begin a character, so that separators inside double-byte characters
  // can be told apart.
  std::vector<bool> starts(path.size(), false);
  for (std::size_t i = 0; i < path.size(); ++i) {
    starts[i] = true;
    if (syntax.is_lead_byte(static_cast<unsigned char>(path[i])) && i + 1 < path.size()) ++i;
  }
  auto is_delimiter = [&](std::size_t i) {
    char c = path[i];
    return starts[i] && (c == syntax.separator ||
                         (syntax.drive_delimiter != '\0' && c == syntax.drive_delimiter));
  };

  std::size_t last = path.size();
  for (std::size_t i = path.size(); i-- > 0;) {
    if (is_delimiter(i)) {
      last = i;
      break;
    }
  }
  if (last == path.size()) return std::string();

  std::string dir;
  if (path[last] == syntax.separator && last > 0 && !is_delimiter(last - 1)) {
    dir = path.substr(0, last);
  } else {
    dir = path.substr(0, last + 1);
  }
  // The dialog keeps no trailing separator except after a drive. The second byte of a
  // double-byte character is no separator, even where it has the separator's value.
  if (dir.size() > 1 && dir.back() == syntax.separator && starts[dir.size() - 1] &&
      !(syntax.drive_delimiter != '\0' && dir[dir.size() - 2] == syntax.drive_delimiter)) {
    dir.pop_back();
  }
  return dir;
}
