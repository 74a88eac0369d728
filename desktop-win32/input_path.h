// The input path as the conversion starts from it on Windows.
#ifndef SLIMMK_DESKTOP_WIN32_INPUT_PATH_H_
#define SLIMMK_DESKTOP_WIN32_INPUT_PATH_H_

#include <string>

namespace slimmk {

// `argument` made full against the current folder when it is relative (a bare name,
// "sub\x.htm", "..\x.htm", "\x.htm", "C:x.htm"), as the open dialog gives its choice: the save
// dialog takes its folder from it, and with none it would open in the folder it used last and
// propose a new file there. A full path ("C:\...", "\\server\share\...") and the empty argument
// stay exactly as given. Paths are UTF-8.
std::string FullInputPath(const std::string& argument);

}  // namespace slimmk

#endif  // SLIMMK_DESKTOP_WIN32_INPUT_PATH_H_
