#ifndef SLIMMK_APP_DIRECTORY_PART_H_
#define SLIMMK_APP_DIRECTORY_PART_H_

#include <string>

#include "platform/path_syntax.h"

// The folder the save dialog starts in, taken from the input path: the path before its last
// separator, but a drive's root ("C:\", "/") or a bare drive ("C:") whole; empty for a bare
// file name. A separator byte that is the second byte of a double-byte character does not count.
std::string DirectoryPart(const std::string& path, const PathSyntax& syntax);

#endif  // SLIMMK_APP_DIRECTORY_PART_H_
