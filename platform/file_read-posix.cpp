#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <new>

#include "platform/exceptions.h"
#include "platform/file_io.h"
#include "platform/unique_fd-posix.h"

namespace {

// Opens a plain file for one whole read. O_NONBLOCK keeps a FIFO without a writer from
// blocking the open; anything but a plain file (FIFO, device, folder) is refused, since its
// size says nothing of what a read would deliver.
UniqueFd OpenPlainFile(const std::string& path, std::size_t* size) {
  UniqueFd fd(open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
  if (fd.get() < 0) throw EFOpenError(path);
  struct stat st;
  if (fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < 0) {
    throw EFOpenError(path);
  }
  if (static_cast<std::uintmax_t>(st.st_size) > PTRDIFF_MAX) throw std::bad_alloc();
  *size = static_cast<std::size_t>(st.st_size);
  return fd;
}

// Reads exactly `size` bytes. A file that delivers fewer (it shrank, or the read failed) or
// more (it grew) than its size while being read would be converted, and then saved over
// itself, as half a document.
void ReadExactly(int fd, char* out, std::size_t size) {
  std::size_t got = 0;
  while (got < size) {
    ssize_t n = read(fd, out + got, size - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) throw EReadError();
    got += static_cast<std::size_t>(n);
  }
  char extra;
  for (;;) {
    ssize_t n = read(fd, &extra, 1);
    if (n < 0 && errno == EINTR) continue;
    if (n != 0) throw EReadError();
    break;
  }
}

}  // namespace

std::string ReadWholeFile(const std::string& path) {
  std::size_t size = 0;
  UniqueFd fd = OpenPlainFile(path, &size);
  std::string bytes(size, '\0');
  ReadExactly(fd.get(), bytes.data(), size);
  return bytes;
}

BigBuffer ReadWholeFileBuffer(const std::string& path) {
  std::size_t size = 0;
  UniqueFd fd = OpenPlainFile(path, &size);
  BigBuffer buffer(size);
  PopulateBig(buffer.data(), size);
  ReadExactly(fd.get(), buffer.data(), size);
  buffer.set_size(size);
  return buffer;
}
