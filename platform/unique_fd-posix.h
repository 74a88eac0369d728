#ifndef SLIMMK_PLATFORM_UNIQUE_FD_POSIX_H_
#define SLIMMK_PLATFORM_UNIQUE_FD_POSIX_H_

#include <unistd.h>

#include <utility>

namespace slimmk {

// Closes its descriptor on every way out of a file operation.
class UniqueFd {
 public:
  explicit UniqueFd(int fd = -1) : fd_(fd) {}
  ~UniqueFd() {
    if (fd_ >= 0) close(fd_);
  }
  UniqueFd(UniqueFd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  UniqueFd& operator=(UniqueFd&& other) noexcept {
    std::swap(fd_, other.fd_);
    return *this;
  }
  int get() const { return fd_; }
  int release() { return std::exchange(fd_, -1); }

 private:
  int fd_;
};

}  // namespace slimmk

#endif  // SLIMMK_PLATFORM_UNIQUE_FD_POSIX_H_
