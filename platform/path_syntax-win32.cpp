#include <windows.h>

#include "platform/path_syntax.h"

namespace {

// The ANSI code page decides: on Shift-JIS systems a backslash byte can be the second byte of a
// character such as "ソ".
bool AnsiLeadByte(unsigned char byte) { return IsDBCSLeadByte(byte) != 0; }

}  // namespace

const PathSyntax& NativePathSyntax() {
  static const PathSyntax syntax{'\\', ':', &AnsiLeadByte};
  return syntax;
}
