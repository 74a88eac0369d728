// libFuzzer target: the classic rules, from the bytes of a file to the bytes of the page,
// without the file system: the entry-line rules on any lines, rule by rule and at every width
// of scan, then the head, the footer and the page as the program writes it. Besides the
// sanitizers it checks what holds for every input.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "app/form1.h"
#include "classlib/exceptions.h"
#include "fuzz/fuzz_checks.h"
#include "platform/locale.h"
#include "rewrite/byte_scan.h"
#include "rewrite/credit_footer.h"
#include "rewrite/entry_lines.h"
#include "rewrite/header_rewrite.h"
#include "rewrite/line_list.h"
#include "stamps/timestamp.h"

namespace slimmk {
namespace {

// A fixed moment: two conversions of the same input must give the same page.
LocalTime FixedClock() { return {2000, 5, 12, 9, 3, 7, 250}; }
const TimestampSource kFixedTimestamp(FixedClock, DateTimeSeparators{'/', ':'});

// `run` with the sixteen-byte scan, where the processor has a wider one that is otherwise used.
template <class Run>
bool WithNarrowScan(Run run) {
  if (WidestScan() == ScanWidth::kBlock16) return false;
  ChooseScan(ScanWidth::kBlock16);
  run();
  ChooseScan(WidestScan());
  return true;
}

// The page for `bytes`, or nothing where the program would show a box instead.
std::optional<std::string> Convert(std::string_view bytes, bool open_in_new_window) {
  TStringList document;
  document.SetText(bytes);
  const std::ptrdiff_t n = document.Count();
  CheckLinesAreClean(document);

  // The entry-line rules on any lines whatever, marked or not: lines change, their number
  // never does.
  TStringList any = document;
  RewriteEntryLines(any, open_in_new_window);
  CHECK(any.Count() == n);
  CheckLinesAreClean(any);
  // Each line as the rules one after the other make it.
  for (std::ptrdiff_t i = 0; i < n; ++i) {
    std::string line = document.Get(i);
    RewriteEntryLineByEachRule(line, open_in_new_window);
    CHECK(any.Get(i) == line);
  }
  // Every width of scan splits the text and applies the rules alike.
  TStringList narrow;
  if (WithNarrowScan([&] { narrow.SetText(bytes); })) CheckSameLines(narrow, document);
  if (WithNarrowScan([&] { RewriteEntryLines(narrow, open_in_new_window); })) {
    CheckSameLines(narrow, any);
  }

  bool marked = false;
  try {
    marked = IsExportedFavorites(document);
  } catch (const EStringListError& error) {
    CHECK(n == 0 && error.Index() == 0);
    return std::nullopt;
  }
  if (!marked) return std::nullopt;

  try {
    RewriteHeader(document);
  } catch (const EStringListError&) {
    CHECK(n < 6);
    return std::nullopt;
  }
  CHECK(n >= 6);
  CHECK(document.Count() == n - 1);
  RewriteEntryLines(document, open_in_new_window);
  CHECK(document.Count() == n - 1);
  AppendCreditFooter(document, kFixedTimestamp);
  CHECK(document.Count() == n - 1 + 7);
  CheckLinesAreClean(document);

  std::string page = document.Text();
  // Read back, the page gives exactly its lines again.
  TStringList again;
  again.SetText(page);
  CHECK(again.Count() == document.Count());
  for (std::ptrdiff_t i = 0; i < again.Count(); ++i) CHECK(again.Get(i) == document.Get(i));
  return page;
}

}  // namespace
}  // namespace slimmk

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const bool open_in_new_window = slimmk::NewWindowFor(size);
  std::optional<std::string> first = slimmk::Convert(bytes, open_in_new_window);
  // The same page again, for a quarter of the lengths (both answers among them): a second
  // conversion would be half of each run's time, and what it finds (state kept from one
  // conversion to the next) shows on any input.
  if (size % 8 < 2) {
    std::optional<std::string> second = slimmk::Convert(bytes, open_in_new_window);
    CHECK(first == second);
  }
  return 0;
}
