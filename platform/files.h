// The file services under the line list: whole-file reading and writing, and the existence
// check of the conversion. Implemented per system in files-posix.cpp / files-win32.cpp.
#ifndef SLIMMK_PLATFORM_FILES_H_
#define SLIMMK_PLATFORM_FILES_H_

#include <cstdio>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/memory.h"

namespace slimmk {

// True when `pattern`, looked up as a directory search pattern in which "*" and "?" are
// wildcards, finds an entry first that is not a directory. A plain path without wildcards is
// simply an existing non-directory.
bool FirstMatchIsFile(const std::string& pattern);

// The whole content of the file at `path`, read with one read.
// Throws EFOpenError when the file cannot be opened for reading or is not a plain file,
// EReadError when fewer bytes arrive than the file holds, std::bad_alloc when it does not fit
// in memory.
std::string ReadWholeFile(const std::string& path);
// The same into a buffer that the line list splits and edits where it stands.
BigBuffer ReadWholeFileBuffer(const std::string& path);

// A page handed to the writer a batch at a time, so that it never has to stand in memory whole
// and one batch can go out while the next is made.
class PageSource {
 public:
  // Fills `pieces` (emptied first) with the next bytes of the page, in order; false, with no
  // pieces, once the page is complete. The pieces stay valid until NextBatch has been called
  // twice more. Whatever may fail should fail by the first batch: a batch written to a pipe or
  // a device cannot be taken back.
  virtual bool NextBatch(std::vector<std::string_view>& pieces) = 0;

 protected:
  ~PageSource() = default;
};

// Makes the file at `path` hold the page as its whole content.
// Throws EFCreateError when the file cannot be created, EWriteError when not every byte could
// be written. A file saved under its name stays as it was on any failure, the page source's
// exceptions included. A terminal, a pipe, a device, or a file named by a descriptor or deleted
// while open is written where it is: it stays as it was when the page source throws before its
// first batch, and keeps what was written before a later failure.
void WriteWholeFile(const std::string& path, PageSource& page);
// The same for a page given as pieces, in order.
void WriteWholeFile(const std::string& path, std::span<const std::string_view> pieces);

// Writes the page to an open stream (standard output), after what the stream holds already.
// Throws EWriteError when not every byte could be written.
void WritePageToStream(std::FILE* out, PageSource& page);

}  // namespace slimmk

#endif  // SLIMMK_PLATFORM_FILES_H_
