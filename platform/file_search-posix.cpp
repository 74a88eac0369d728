/*
 * Tells whether the first directory entry that fits a pattern is something other than a directory.
 * A pattern without wildcards goes straight to stat; otherwise the folder is read in readdir order
 * and the first fitting name alone decides. Symbolic links are followed, so a dangling one counts
 * as missing.
 */
#include <dirent.h>
#include <sys/stat.h>

#include "platform/file_io.h"

namespace {

// Only "*" and "?" are wildcards: brackets and backslashes are ordinary bytes, as in a
// Windows search pattern.
bool WildcardMatch(const char* pat, const char* name) {
  const char* star = nullptr;
  const char* resume = nullptr;
  while (*name) {
    if (*pat == '?' || (*pat && *pat != '*' && *pat == *name)) {
      ++pat;
      ++name;
    } else if (*pat == '*') {
      star = pat++;
      resume = name;
    } else if (star) {
      // The last star takes one more byte and matching restarts behind it: with "*ab" on "aab", b
      // fails on the second a, which then matches a.
      pat = star + 1;
      name = ++resume;
    } else {
      return false;
    }
  }
  while (*pat == '*') ++pat;
  return *pat == '\0';
}

bool IsExistingNonDirectory(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

}  // namespace

bool FirstMatchIsFile(const std::string& pattern) {
  if (pattern.empty()) return false;
  std::string::size_type slash = pattern.rfind('/');
  // The slash stays in dir, so "/x*" searches "/" and dir plus an entry name is a complete path.
  std::string dir = slash == std::string::npos ? "" : pattern.substr(0, slash + 1);
  std::string name = slash == std::string::npos ? pattern : pattern.substr(slash + 1);
  if (name.find_first_of("*?") == std::string::npos) return IsExistingNonDirectory(pattern);
  // Wildcards stand only in the last component, as in a directory search.
  if (dir.find_first_of("*?") != std::string::npos) return false;
  DIR* d = opendir(dir.empty() ? "." : dir.c_str());
  if (!d) return false;
  bool found_file = false;
  while (dirent* e = readdir(d)) {
    if (WildcardMatch(name.c_str(), e->d_name)) {
      found_file = IsExistingNonDirectory(dir + e->d_name);
      break;
    }
  }
  closedir(d);
  return found_file;
}
