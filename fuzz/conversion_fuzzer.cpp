// libFuzzer target: the whole conversion from the bytes of a file to the bytes of the page,
// without the file system. Besides the sanitizers it checks what holds for every input.
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/form1.h"
#include "classlib/exceptions.h"
#include "platform/locale.h"
#include "rewrite/bookmark_reader.h"
#include "rewrite/byte_scan.h"
#include "rewrite/credit_footer.h"
#include "rewrite/entry_lines.h"
#include "rewrite/header_rewrite.h"
#include "rewrite/line_list.h"
#include "rewrite/page_encoding.h"
#include "rewrite/page_text.h"
#include "rewrite/tidy_page.h"
#include "stamps/timestamp.h"
#include "testing/page_markup.h"

namespace slimmk {
namespace {

#define CHECK(condition)                                                                 \
  do {                                                                                   \
    if (!(condition)) {                                                                  \
      std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition); \
      std::abort();                                                                      \
    }                                                                                    \
  } while (false)

// A fixed moment: two conversions of the same input must give the same page.
LocalTime FixedClock() { return {2000, 5, 12, 9, 3, 7, 250}; }
const TimestampSource kFixedTimestamp(FixedClock, DateTimeSeparators{'/', ':'});

void CheckSameLines(const TStringList& a, const TStringList& b) {
  CHECK(a.Count() == b.Count());
  for (std::ptrdiff_t i = 0; i < a.Count(); ++i) CHECK(a.Get(i) == b.Get(i));
}

// `run` with the sixteen-byte scan, where the processor has a wider one that is otherwise used.
template <class Run>
bool WithNarrowScan(Run run) {
  if (WidestScan() == ScanWidth::kBlock16) return false;
  ChooseScan(ScanWidth::kBlock16);
  run();
  ChooseScan(WidestScan());
  return true;
}

void CheckLinesAreClean(const TStringList& document) {
  for (std::ptrdiff_t i = 0; i < document.Count(); ++i) {
    CHECK(document.Get(i).find_first_of(std::string_view("\r\n\0", 3)) == std::string::npos);
  }
}

BookmarkTree ReadLines(const TStringList& document) {
  return ReadBookmarks(static_cast<std::size_t>(document.Count()), [&document](std::size_t i) {
    return document.LineView(static_cast<std::ptrdiff_t>(i));
  });
}

// The entries of a tree without the starts and ends of its lists: the page nests its lists as
// <UL>, which the reader does not take for lists, so only the entries come back from it.
std::vector<BookmarkItem> Entries(const BookmarkTree& tree) {
  std::vector<BookmarkItem> entries;
  for (const BookmarkItem& item : tree.items) {
    if (item.kind != BookmarkKind::kListStart && item.kind != BookmarkKind::kListEnd) {
      entries.push_back(item);
    }
  }
  return entries;
}

// A text or an address as the page writes it: what the reader reads back from the page.
std::string OnPage(std::string_view raw, PageCharset charset, TextPlace place) {
  std::string out;
  AppendPageText(out, raw, charset, place);
  return out;
}

// Every byte of the page valid in the charset its META line declares.
void CheckValidIn(std::string_view page, PageCharset charset) {
  for (std::size_t i = 0; i < page.size();) {
    const std::size_t length = CharacterLength(page.substr(i), charset);
    CHECK(length > 0);
    i += length;
  }
}

// The tidy page for the loaded `document`, whatever rules the program would pick for it: the
// same page twice; no markup but the page's own, whatever the texts hold; every byte valid in
// the declared charset; a size in proportion to the export; and reading it back gives every
// entry the reader finds in the export, in order, with its text and address as written.
void CheckTidyPage(const TStringList& document, bool open_in_new_window) {
  TStringList page = document;
  RewriteAsTidyPage(page, open_in_new_window, std::nullopt);
  CheckLinesAreClean(page);
  TStringList again = document;
  RewriteAsTidyPage(again, open_in_new_window, std::nullopt);
  CheckSameLines(again, page);

  const std::string text = page.Text();
  CHECK(ForeignMarkup(text).empty());
  std::size_t export_bytes = 0;
  for (std::ptrdiff_t i = 0; i < document.Count(); ++i)
    export_bytes += document.LineView(i).size() + 1;
  CHECK(text.size() <= export_bytes * 8 + 1024);

  const BookmarkTree export_tree = ReadLines(document);
  const BookmarkTree page_tree = ReadLines(page);
  const std::optional<PageCharset> charset = CharsetFromName(page_tree.declared_charset);
  CHECK(charset.has_value());
  CheckValidIn(text, *charset);
  const std::vector<BookmarkItem> expected = Entries(export_tree);
  const std::vector<BookmarkItem> found = Entries(page_tree);
  CHECK(found.size() == expected.size());
  for (std::size_t i = 0; i < found.size(); ++i) {
    CHECK(found[i].kind == expected[i].kind);
    CHECK(found[i].text == OnPage(expected[i].text, *charset, TextPlace::kContent));
    CHECK(found[i].has_href == expected[i].has_href);
    CHECK(found[i].href == OnPage(expected[i].href, *charset, TextPlace::kAttribute));
  }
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

  // Not only the inputs that the program gives the tidy page: any loaded lines will do.
  CheckTidyPage(document, open_in_new_window);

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
  for (bool open_in_new_window : {false, true}) {
    std::optional<std::string> first = slimmk::Convert(bytes, open_in_new_window);
    std::optional<std::string> second = slimmk::Convert(bytes, open_in_new_window);
    CHECK(first == second);
  }
  return 0;
}
