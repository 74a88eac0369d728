#include "platform/memory.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <string>

namespace slimmk {

namespace {

// A block that grows keeps its bytes, whether it stays on the heap, moves from the heap to
// mapped pages, or grows as mapped pages; what it gains can be written to the end.
TEST(BigBuffer, ReserveKeepsTheBytesInUse) {
  constexpr std::size_t kMiB = std::size_t{1} << 20;
  struct Case {
    const char* name;
    std::size_t first, then;
  } cases[] = {
      {"small to small", 100, 5000},
      {"small to large", 64 * 1024, 3 * kMiB},
      {"large to larger", 3 * kMiB, 9 * kMiB + 7},
      {"empty to large", 0, 2 * kMiB},
  };
  for (const Case& c : cases) {
    BigBuffer buffer(c.first);
    ASSERT_GE(buffer.capacity(), c.first) << c.name;
    std::string bytes(buffer.capacity(), '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 31 + 7);
    if (!bytes.empty()) std::memcpy(buffer.data(), bytes.data(), bytes.size());
    buffer.set_size(bytes.size());

    buffer.Reserve(c.then);
    ASSERT_GE(buffer.capacity(), c.then) << c.name;
    EXPECT_EQ(buffer.size(), bytes.size()) << c.name;
    EXPECT_EQ(std::string(buffer.data(), buffer.size()), bytes) << c.name;
    std::memset(buffer.data() + buffer.size(), 'x', buffer.capacity() - buffer.size());
    EXPECT_EQ(buffer.data()[buffer.capacity() - 1], 'x') << c.name;
  }
}

TEST(BigBuffer, ReserveOfLessChangesNothing) {
  BigBuffer buffer(4096);
  const char* before = buffer.data();
  buffer.Reserve(100);
  EXPECT_EQ(buffer.data(), before);
  EXPECT_GE(buffer.capacity(), 4096u);
}

}  // namespace

}  // namespace slimmk
