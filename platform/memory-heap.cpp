#include <cstdlib>
#include <new>

#include "platform/memory.h"

namespace slimmk {

// Big blocks from the C library's heap, for the Windows program and the web page: the documents a
// 32-bit desktop program meets are small enough, and the web page's memory is one growing heap
// with no pages to map, populate or give back (malloc returns null once it cannot grow).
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
