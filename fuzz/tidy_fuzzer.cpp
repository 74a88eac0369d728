// libFuzzer target: the tree reader and the page it writes for exports of every other layout,
// from the bytes of a file as the program loads them (decoded where they are UTF-16 or
// ISO-2022-JP, NUL bytes left out). Besides the sanitizers it checks what holds for every
// input.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_checks.h"
#include "rewrite/bookmark_reader.h"
#include "rewrite/export_decoding.h"
#include "rewrite/line_list.h"
#include "rewrite/page_encoding.h"
#include "rewrite/page_text.h"
#include "rewrite/tidy_page.h"
#include "testing/page_markup.h"

namespace slimmk {
namespace {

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

// The tidy page for the loaded `document`, whatever rules the program would pick for it: the
// same page twice; no markup but the page's own, whatever the texts hold; every byte valid in
// the declared charset; besides its head, at most ten and a quarter times the export; and
// reading it back gives every entry the reader finds in the export, in order, with its text and
// address as written.
void CheckTidyPage(const TStringList& document, bool open_in_new_window) {
  TStringList page = document;
  RewriteAsTidyPage(page, open_in_new_window, std::nullopt);
  CheckLinesAreClean(page);
  // The same page again, for every fourth number of lines: a second conversion would be half of
  // each run's time, and what it finds (state kept from one conversion to the next) shows on
  // any input.
  if (document.Count() % 4 == 0) {
    TStringList again = document;
    RewriteAsTidyPage(again, open_in_new_window, std::nullopt);
    CheckSameLines(again, page);
  }

  const std::string text = page.Text();
  CHECK(ForeignMarkup(text).empty());
  std::size_t export_bytes = 0;
  for (std::ptrdiff_t i = 0; i < document.Count(); ++i)
    export_bytes += document.LineView(i).size() + 1;
  // The smallest entries give the most: a link named by one byte that the charset does not
  // have, four bytes of the export, is 41 bytes of the page with its indentation.
  CHECK(text.size() <= export_bytes * 41 / 4 + 1024);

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

}  // namespace
}  // namespace slimmk

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  slimmk::TStringList document;
  document.SetText(std::string_view(reinterpret_cast<const char*>(data), size));
  slimmk::DecodeLoadedExport(document);
  document.DropNulBytes();
  slimmk::CheckLinesAreClean(document);
  // Not only the inputs that the program gives the tidy page: any loaded lines will do.
  slimmk::CheckTidyPage(document, slimmk::NewWindowFor(size));
  return 0;
}
