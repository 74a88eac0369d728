#include <cstdlib>
#include <new>

#include "platform/memory.h"

namespace slimmk {

// The heap serves: the documents a 32-bit desktop program meets are small enough.
std::size_t AllocationSize(std::size_t size) { return size; }

void* AllocateBig(std::size_t size) {
  void* block = std::malloc(size ? size : 1);
  if (!block) throw std::bad_alloc();
  return block;
}

void* ResizeBig(void* block, std::size_t, std::size_t new_size) {
  void* bigger = std::realloc(block, new_size ? new_size : 1);
  if (!bigger) throw std::bad_alloc();
  return bigger;
}

void FreeBig(void* block, std::size_t) noexcept { std::free(block); }

void PopulateBig(void*, std::size_t) noexcept {}

// Heap blocks cannot give back part of themselves.
void DiscardPages(char*, char*) noexcept {}

}  // namespace slimmk
