// Test support: runs a test with a given width of byte scan, and names the widths for
// parameterized tests.
#ifndef SLIMMK_TESTING_SCAN_WIDTH_H_
#define SLIMMK_TESTING_SCAN_WIDTH_H_

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "rewrite/byte_scan.h"

namespace slimmk {

// Every width a program may be built with; those the processor lacks are skipped.
inline constexpr ScanWidth kAllScanWidths[] = {ScanWidth::kBlock16, ScanWidth::kAvx2};

inline std::string ScanWidthName(const testing::TestParamInfo<ScanWidth>& info) {
  return info.param == ScanWidth::kAvx2 ? "Avx2" : "Block16";
}
inline void PrintTo(ScanWidth width, std::ostream* out) {
  *out << (width == ScanWidth::kAvx2 ? "Avx2" : "Block16");
}

// A fixture whose test runs with the scan of its parameter, the one in use before put back
// after it.
class WithScanWidth : public testing::TestWithParam<ScanWidth> {
 protected:
  void SetUp() override {
    if (!ChooseScan(GetParam())) GTEST_SKIP() << "the processor lacks this scan";
  }
  void TearDown() override { ChooseScan(before_); }

 private:
  ScanWidth before_ = CurrentScan();
};

}  // namespace slimmk

#endif  // SLIMMK_TESTING_SCAN_WIDTH_H_
