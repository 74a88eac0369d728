#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

#include "platform/memory.h"

namespace slimmk {

namespace {

// Below this, the ordinary heap is cheap enough and reuses memory already touched.
constexpr std::size_t kMapThreshold = std::size_t{1} << 20;
// Transparent huge pages on x86-64 and most 64-bit systems; only aligned ranges get them.
constexpr std::size_t kHugePage = std::size_t{2} << 20;

std::size_t RoundUp(std::size_t size, std::size_t unit) { return (size + unit - 1) / unit * unit; }

}  // namespace

std::size_t AllocationSize(std::size_t size) {
  return size < kMapThreshold ? size : RoundUp(size, kHugePage);
}

void* AllocateBig(std::size_t size) {
  if (size < kMapThreshold) {
    void* block = std::malloc(size ? size : 1);
    if (!block) throw std::bad_alloc();
    return block;
  }
  const std::size_t length = RoundUp(size, kHugePage);
  if (length < size || length + kHugePage < length) throw std::bad_alloc();
  // Over-map by one huge page and trim, so that the block starts on a huge-page boundary.
  void* raw =
      mmap(nullptr, length + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (raw == MAP_FAILED) throw std::bad_alloc();
  auto* start = static_cast<char*>(raw);
  auto* aligned =
      reinterpret_cast<char*>(RoundUp(reinterpret_cast<std::uintptr_t>(start), kHugePage));
  if (aligned > start) munmap(start, static_cast<std::size_t>(aligned - start));
  const std::size_t tail =
      static_cast<std::size_t>(start + length + kHugePage - (aligned + length));
  if (tail) munmap(aligned + length, tail);
  // Only advice: without huge pages the block works the same, just slower to touch.
  madvise(aligned, length, MADV_HUGEPAGE);
  return aligned;
}

void* ResizeBig(void* block, std::size_t old_size, std::size_t new_size) {
  if (old_size >= kMapThreshold) {
    const std::size_t new_length = RoundUp(new_size, kHugePage);
    if (new_length < new_size) throw std::bad_alloc();
    // The pages are moved, not copied.
    void* moved = mremap(block, RoundUp(old_size, kHugePage), new_length, MREMAP_MAYMOVE);
    if (moved == MAP_FAILED) throw std::bad_alloc();
    return moved;
  }
  void* bigger = AllocateBig(new_size);
  std::memcpy(bigger, block, std::min(old_size, new_size));
  FreeBig(block, old_size);
  return bigger;
}

void PopulateBig(void* block, std::size_t size) noexcept {
  if (size < kMapThreshold) return;
#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23  // Linux 5.14; older kernels refuse it, and pages are touched
#endif
  if (madvise(block, RoundUp(size, kHugePage), MADV_POPULATE_WRITE) == 0) return;
  auto* bytes = static_cast<volatile char*>(block);
  for (std::size_t i = 0; i < size; i += 4096) bytes[i] = 0;
}

void DiscardPages(char* begin, char* end) noexcept {
  // Whole huge pages only: zapping part of one splits it and leaves its memory held until the
  // kernel gets round to the split.
  const auto from = RoundUp(reinterpret_cast<std::uintptr_t>(begin), kHugePage);
  const auto to = reinterpret_cast<std::uintptr_t>(end) / kHugePage * kHugePage;
  if (end <= begin || to <= from) return;
  madvise(reinterpret_cast<void*>(from), to - from, MADV_DONTNEED);
}

void FreeBig(void* block, std::size_t size) noexcept {
  if (size < kMapThreshold) {
    std::free(block);
  } else {
    munmap(block, RoundUp(size, kHugePage));
  }
}

}  // namespace slimmk
