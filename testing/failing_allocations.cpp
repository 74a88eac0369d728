#include "testing/failing_allocations.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace slimmk {
namespace {

// 0: off; -1: every allocation fails; n > 0: the allocation that brings it to 0 fails.
std::atomic<long> g_countdown{0};
std::atomic<bool> g_failed{false};

void* Allocate(std::size_t size) {
  const long countdown = g_countdown.load(std::memory_order_relaxed);
  if (countdown != 0 && (countdown < 0 || g_countdown.fetch_sub(1) == 1)) {
    g_failed = true;
    throw std::bad_alloc();
  }
  if (void* block = std::malloc(size ? size : 1)) return block;
  throw std::bad_alloc();
}

}  // namespace

FailingAllocations::FailingAllocations(long nth) {
  g_failed = false;
  g_countdown = nth > 0 ? nth : -1;
}

FailingAllocations::~FailingAllocations() { g_countdown = 0; }

bool FailingAllocations::Failed() const { return g_failed; }

}  // namespace slimmk

void* operator new(std::size_t size) { return slimmk::Allocate(size); }
void* operator new[](std::size_t size) { return slimmk::Allocate(size); }
void operator delete(void* block) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t) noexcept { std::free(block); }
// The library's temporary buffers (std::stable_sort's) come from the nothrow forms and go back
// through the ones above: every form allocates alike.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return slimmk::Allocate(size);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept {
  return operator new(size, tag);
}
void operator delete(void* block, const std::nothrow_t&) noexcept { std::free(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { std::free(block); }
