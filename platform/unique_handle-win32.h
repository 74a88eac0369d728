#ifndef SLIMMK_PLATFORM_UNIQUE_HANDLE_WIN32_H_
#define SLIMMK_PLATFORM_UNIQUE_HANDLE_WIN32_H_

#include <windows.h>

#include <utility>

namespace slimmk {

// Closes its file handle on every way out of a file operation.
class UniqueHandle {
 public:
  explicit UniqueHandle(HANDLE handle = INVALID_HANDLE_VALUE) : handle_(handle) {}
  ~UniqueHandle() { reset(); }
  UniqueHandle(const UniqueHandle&) = delete;
  UniqueHandle& operator=(const UniqueHandle&) = delete;
  UniqueHandle(UniqueHandle&& other) noexcept
      : handle_(std::exchange(other.handle_, INVALID_HANDLE_VALUE)) {}
  UniqueHandle& operator=(UniqueHandle&& other) noexcept {
    std::swap(handle_, other.handle_);
    return *this;
  }

  HANDLE get() const { return handle_; }
  bool valid() const { return handle_ != INVALID_HANDLE_VALUE && handle_ != nullptr; }
  // Closes now; false when the close itself failed.
  bool reset() {
    bool ok = true;
    if (valid()) ok = CloseHandle(handle_) != 0;
    handle_ = INVALID_HANDLE_VALUE;
    return ok;
  }

 private:
  HANDLE handle_;
};

}  // namespace slimmk

#endif  // SLIMMK_PLATFORM_UNIQUE_HANDLE_WIN32_H_
