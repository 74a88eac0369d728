/*
 * Settles which scan width the program uses: the processor is asked once, and its answer seeds a
 * setting that ChooseScan can change.
 */
#include "rewrite/byte_scan.h"

namespace slimmk {

namespace {

bool ProcessorHasAvx2() {
#if SLIMMK_HAS_WIDE_SCAN
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi");
#else
  return false;
#endif
}

ScanWidth& Chosen() {
  static ScanWidth chosen = WidestScan();
  return chosen;
}

}  // namespace

ScanWidth WidestScan() {
  static const bool avx2 = ProcessorHasAvx2();
  return avx2 ? ScanWidth::kAvx2 : ScanWidth::kBlock16;
}

ScanWidth CurrentScan() { return Chosen(); }

bool ChooseScan(ScanWidth width) {
  // Tested before storing, since ForEachOf enters the AVX2 code on the stored value alone.
  if (width == ScanWidth::kAvx2 && WidestScan() != ScanWidth::kAvx2) return false;
  Chosen() = width;
  return true;
}

}  // namespace slimmk
