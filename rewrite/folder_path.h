// A folder's PATH as the user types it and as the folder list shows it: the names of the folders
// from the top down, joined by "/"; a "/" or "\" within a name is written "\/" or "\\".
#ifndef SLIMMK_REWRITE_FOLDER_PATH_H_
#define SLIMMK_REWRITE_FOLDER_PATH_H_

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace slimmk {

// The names of a PATH, top-most first. Raises EFolderPathError for a PATH that is not one: an
// empty name (an empty PATH, a "/" at either end, two together) or a "\" before anything but
// "/" or "\" (a trailing lone "\" too). Works on bytes: any encoding that keeps ASCII as ASCII.
std::vector<std::string> ParseFolderPath(std::string_view path);

// The PATH that ParseFolderPath reads back as `names`. A folder without a name has none: its
// PATH and those under it keep their empty name ("/inner"), which no PATH given names, rather
// than taking another folder's.
std::string FormatFolderPath(std::span<const std::string> names);
// `path` followed by the folder `name` below it; `first` for a top-level folder.
void AppendFolderName(std::string& path, std::string_view name, bool first);

}  // namespace slimmk

#endif  // SLIMMK_REWRITE_FOLDER_PATH_H_
