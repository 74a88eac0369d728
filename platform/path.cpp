/*
 * Splits and joins paths byte by byte under a PathSyntax, which supplies the separators, the drive
 * delimiter and the lead-byte test. FileNameStart finds the split, and FolderToOpen and
 * WithDefaultExtension reach it through FolderPart and FileNamePart. SaveDialogFolder follows a
 * rule of its own: it searches from the right, using the map from CharacterStarts, and ignores the
 * other separator.
 */
#include "platform/path.h"

#include <vector>

#include "platform/locale.h"

namespace slimmk {

namespace {

bool NoLeadBytes(unsigned char) { return false; }

// Marks the bytes that begin a character, so that separators inside double-byte characters can
// be told apart.
std::vector<bool> CharacterStarts(std::string_view path, const PathSyntax& syntax) {
  std::vector<bool> starts(path.size(), false);
  for (std::size_t i = 0; i < path.size(); ++i) {
    starts[i] = true;
    // A lead byte at the very end has no partner and counts as a character by itself.
    if (syntax.is_lead_byte(static_cast<unsigned char>(path[i])) && i + 1 < path.size()) ++i;
  }
  return starts;
}

// Without the '\0' test, a zero byte in the path would count as a separator on POSIX.
bool IsSeparator(char c, const PathSyntax& syntax) {
  return c == syntax.separator || (syntax.other_separator != '\0' && c == syntax.other_separator);
}

}  // namespace

const PathSyntax kPosixPaths{'/', '\0', '\0', &NoLeadBytes};
const PathSyntax kWindowsPaths{'\\', '/', ':', &IsAnsiLeadByte};

// Scans forward, because only the bytes before it tell whether a byte is the second of a pair.
// "C:fav.htm" gives 2, a bare name 0.
std::size_t FileNameStart(std::string_view path, const PathSyntax& syntax) {
  std::size_t start = 0;
  for (std::size_t i = 0; i < path.size(); ++i) {
    const char c = path[i];
    if (syntax.is_lead_byte(static_cast<unsigned char>(c)) && i + 1 < path.size()) {
      ++i;
    } else if (IsSeparator(c, syntax) ||
               (syntax.drive_delimiter != '\0' && c == syntax.drive_delimiter)) {
      start = i + 1;
    }
  }
  return start;
}

std::string FolderToOpen(std::string_view path, const PathSyntax& syntax) {
  std::string_view folder = FolderPart(path, syntax);
  if (folder.empty()) return ".";
  // A root ("/", "C:\") keeps its separator.
  if (folder.size() > 1 && IsSeparator(folder.back(), syntax) &&
      !(syntax.drive_delimiter != '\0' && folder[folder.size() - 2] == syntax.drive_delimiter)) {
    // Only one separator goes: "a//" becomes "a/".
    folder.remove_suffix(1);
  }
  return std::string(folder);
}

std::string JoinPath(std::string_view folder, std::string_view name, const PathSyntax& syntax) {
  if (folder.empty() || (!name.empty() && IsSeparator(name.front(), syntax))) {
    return std::string(name);
  }
  std::string joined(folder);
  if (!IsSeparator(joined.back(), syntax)) joined += syntax.separator;
  joined += name;
  return joined;
}

std::string WithDefaultExtension(std::string_view name, std::string_view extension,
                                 const PathSyntax& syntax) {
  // A dot anywhere in the last part counts, so ".hidden" stays as it is, while "sub.d/fav" still
  // gets the extension.
  if (extension.empty() || FileNamePart(name, syntax).find('.') != std::string_view::npos) {
    return std::string(name);
  }
  std::string out(name);
  out += '.';
  out += extension;
  return out;
}

std::string SaveDialogFolder(std::string_view path, const PathSyntax& syntax) {
  const std::vector<bool> starts = CharacterStarts(path, syntax);
  auto is_delimiter = [&](std::size_t i) {
    char c = path[i];
    return starts[i] && (c == syntax.separator ||
                         (syntax.drive_delimiter != '\0' && c == syntax.drive_delimiter));
  };

  // The path's own length stands for "no delimiter found".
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
    // Reached for a leading separator, a drive delimiter, or a separator right after another
    // delimiter. "C:\fav.htm" splits at 2, just after the colon, and so keeps "C:\".
    dir = path.substr(0, last + 1);
  }
  // The dialog keeps no trailing separator except after a drive. The second byte of a
  // double-byte character is no separator, even where it has the separator's value.
  if (dir.size() > 1 && dir.back() == syntax.separator && starts[dir.size() - 1] &&
      !(syntax.drive_delimiter != '\0' && dir[dir.size() - 2] == syntax.drive_delimiter)) {
    // "C:\dir\\fav.htm" arrives here as "C:\dir\\" and leaves as "C:\dir\".
    dir.pop_back();
  }
  return dir;
}

}  // namespace slimmk
