#include "platform/locale.h"

#include <gtest/gtest.h>

namespace slimmk {
namespace {

// The program's texts are Shift-JIS: on Windows through the ANSI code page 932 the tests run
// under, elsewhere by the program's own rule.
TEST(IsAnsiLeadByte, ShiftJisLeadBytes) {
  struct {
    unsigned char byte;
    bool lead;
  } cases[] = {
      {0x00, false}, {0x2F, false}, {0x5C, false}, {0x7F, false}, {0x80, false}, {0x81, true},
      {0x83, true},  {0x9F, true},  {0xA0, false}, {0xA1, false},  // half-width kana
      {0xDF, false}, {0xE0, true},  {0xEA, true},  {0xFC, true},  {0xFD, false}, {0xFF, false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsAnsiLeadByte(c.byte), c.lead) << int{c.byte};
}

}  // namespace
}  // namespace slimmk
