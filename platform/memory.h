// Working memory for whole documents: the loaded file, the line table and the page. Touching
// fresh memory page by page costs more than reading the file, so large blocks come in large
// pages where the system offers them. Implemented in memory-posix.cpp, and for Windows and the
// web page in memory-heap.cpp.
#ifndef SLIMMK_PLATFORM_MEMORY_H_
#define SLIMMK_PLATFORM_MEMORY_H_

#include <cstddef>
#include <utility>

namespace slimmk {

// At least `size` bytes (which may be 0), uninitialised; throws std::bad_alloc. The usable size
// can be larger: AllocationSize(size) gives it.
void* AllocateBig(std::size_t size);
std::size_t AllocationSize(std::size_t size);
// The block from AllocateBig(old_size) made `new_size` bytes large (not smaller), its bytes
// kept; throws std::bad_alloc, the old block then still standing. Where the system can, the
// block grows where it lies or moves without a copy: the old and the new block are never held
// side by side.
void* ResizeBig(void* block, std::size_t old_size, std::size_t new_size);
// Releases a block from AllocateBig(size), given the same size.
void FreeBig(void* block, std::size_t size) noexcept;
// Makes the first `size` bytes of a block present before a system call (a read) fills them:
// faulting them in one by one inside the call costs ten times as much.
void PopulateBig(void* block, std::size_t size) noexcept;
// Gives the whole pages within [begin, end) back to the system, for memory the caller owns,
// will not read again, and still frees as usual: the pages read as zeros afterwards. Only an
// offer, taken where it pays (large pages of a block from AllocateBig); elsewhere nothing
// happens, and the bytes keep what they held.
void DiscardPages(char* begin, char* end) noexcept;

// A block of bytes from AllocateBig: `size` of them in use, `capacity` usable.
class BigBuffer {
 public:
  BigBuffer() = default;
  explicit BigBuffer(std::size_t capacity)
      : data_(static_cast<char*>(AllocateBig(capacity))),
        requested_(capacity),
        capacity_(AllocationSize(capacity)) {}
  ~BigBuffer() {
    if (data_) FreeBig(data_, requested_);
  }
  BigBuffer(BigBuffer&& other) noexcept
      : data_(std::exchange(other.data_, nullptr)),
        requested_(std::exchange(other.requested_, 0)),
        capacity_(std::exchange(other.capacity_, 0)),
        size_(std::exchange(other.size_, 0)) {}
  BigBuffer& operator=(BigBuffer&& other) noexcept {
    BigBuffer(std::move(other)).Swap(*this);
    return *this;
  }
  void Swap(BigBuffer& other) noexcept {
    std::swap(data_, other.data_);
    std::swap(requested_, other.requested_);
    std::swap(capacity_, other.capacity_);
    std::swap(size_, other.size_);
  }

  // Makes room for `capacity` bytes in all, keeping those in use.
  void Reserve(std::size_t capacity) {
    if (capacity <= capacity_) return;
    data_ =
        static_cast<char*>(data_ ? ResizeBig(data_, requested_, capacity) : AllocateBig(capacity));
    requested_ = capacity;
    capacity_ = AllocationSize(capacity);
  }

  char* data() const { return data_; }
  std::size_t size() const { return size_; }
  std::size_t capacity() const { return capacity_; }
  void set_size(std::size_t size) { size_ = size; }
  bool Holds(const char* p) const { return data_ && p >= data_ && p < data_ + capacity_; }

 private:
  char* data_ = nullptr;
  std::size_t requested_ = 0;
  std::size_t capacity_ = 0;
  std::size_t size_ = 0;
};

// For standard containers that grow large, such as the line table.
template <class T>
struct BigAllocator {
  using value_type = T;
  BigAllocator() = default;
  template <class U>
  BigAllocator(const BigAllocator<U>&) {}
  T* allocate(std::size_t n) { return static_cast<T*>(AllocateBig(n * sizeof(T))); }
  void deallocate(T* p, std::size_t n) noexcept { FreeBig(p, n * sizeof(T)); }
  template <class U>
  bool operator==(const BigAllocator<U>&) const {
    return true;
  }
};

}  // namespace slimmk

#endif  // SLIMMK_PLATFORM_MEMORY_H_
