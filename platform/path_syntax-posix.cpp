#include "platform/path_syntax.h"

namespace {

// POSIX file names are UTF-8 or single-byte: "/" never stands inside a multibyte character, so
// no byte needs to be skipped as a second byte.
bool NoLeadBytes(unsigned char) { return false; }

}  // namespace

const PathSyntax& NativePathSyntax() {
  static const PathSyntax syntax{'/', '\0', &NoLeadBytes};
  return syntax;
}
