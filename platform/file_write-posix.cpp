/*
 * Creates or empties the file and writes the pieces to it in order, throwing on failure.
 */
#include <errno.h>
#include <fcntl.h>
#include <unistd.h>

#include "platform/exceptions.h"
#include "platform/file_io.h"
#include "platform/unique_fd-posix.h"

void WriteWholeFile(const std::string& path, std::span<const std::string_view> pieces) {
  UniqueFd fd(open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
  if (fd.get() < 0) throw EFCreateError(path);
  for (std::string_view piece : pieces) {
    std::size_t put = 0;
    while (put < piece.size()) {
      // A write may take only part: after 3 of 10 bytes, the next call starts at byte 3 with 7
      // left.
      ssize_t n = write(fd.get(), piece.data() + put, piece.size() - put);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) throw EWriteError();
      put += static_cast<std::size_t>(n);
    }
  }
}
