#include <errno.h>

#include <string>
#include <vector>

#include "classlib/exceptions.h"
#include "platform/files.h"
#include "platform/path.h"

// The file services in a browser page: there is no file system. The page hands the export's
// bytes to the conversion and takes the page from it (web/), so a path never names a file here.
namespace slimmk {

bool FirstMatchIsFile(const std::string&) { return false; }

const PathSyntax& NativePathSyntax() { return kPosixPaths; }

std::string ReadWholeFile(const std::string& path) { throw EFOpenError(path, ENOENT); }

BigBuffer ReadWholeFileBuffer(const std::string& path) { throw EFOpenError(path, ENOENT); }

void WriteWholeFile(const std::string& path, PageSource&) { throw EFCreateError(path, EROFS); }

void WritePageToStream(std::FILE* out, PageSource& page) {
  std::vector<std::string_view> pieces;
  while (page.NextBatch(pieces)) {
    for (std::string_view piece : pieces) {
      if (std::fwrite(piece.data(), 1, piece.size(), out) != piece.size()) throw EWriteError(errno);
    }
  }
  if (std::fflush(out) != 0) throw EWriteError(errno);
}

}  // namespace slimmk
