// Allocations that fail on purpose, for what the line list and the page do when memory runs
// out. The test binary's own operator new (failing_allocations.cpp) takes its memory from
// malloc and, while a FailingAllocations is alive, throws std::bad_alloc as it says.
#ifndef SLIMMK_TESTING_FAILING_ALLOCATIONS_H_
#define SLIMMK_TESTING_FAILING_ALLOCATIONS_H_

namespace slimmk {

class FailingAllocations {
 public:
  // The `nth` allocation from now on fails (1: the next one), and only that one; with `nth` 0,
  // every one fails.
  explicit FailingAllocations(long nth);
  ~FailingAllocations();
  FailingAllocations(const FailingAllocations&) = delete;
  FailingAllocations& operator=(const FailingAllocations&) = delete;

  // Whether an allocation has been made to fail so far.
  bool Failed() const;
};

}  // namespace slimmk

#endif  // SLIMMK_TESTING_FAILING_ALLOCATIONS_H_
