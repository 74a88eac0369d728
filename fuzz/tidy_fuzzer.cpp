// libFuzzer target: the tree reader and the page it writes for exports of every other layout,
// from the bytes of a file as the program loads them (decoded where they are UTF-16 or
// ISO-2022-JP, NUL bytes left out); and the choosing filter, with the input's first line as the
// PATH of --folder and of --exclude, the rest as the export. Besides the sanitizers it checks
// what holds for every input.
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_set>
#include <vector>

#include "classlib/exceptions.h"
#include "fuzz/fuzz_checks.h"
#include "rewrite/address_key.h"
#include "rewrite/bookmark_choice.h"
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

// An entry as the filter hands it on, to be found among the unfiltered ones.
using Entry = std::tuple<BookmarkKind, bool, std::string, std::string>;

// What the filter hands on: the entries (not the starts and ends of lists) and how many of each.
class Handed final : public BookmarkSink {
 public:
  void Head(std::string_view) override {}
  void Item(const BookmarkItem& item) override {
    if (item.kind == BookmarkKind::kListStart) ++depth_;
    if (item.kind == BookmarkKind::kListEnd) {
      CHECK(depth_ > 0);  // the lists it hands on pair up
      --depth_;
    }
    if (item.kind == BookmarkKind::kListStart || item.kind == BookmarkKind::kListEnd) return;
    ++count[Entry(item.kind, item.has_href, std::string(item.text), std::string(item.href))];
    if (item.kind == BookmarkKind::kLink) {
      ++links;
      if (item.has_href && !item.href.empty()) hrefs.emplace_back(item.href);
    }
  }
  std::map<Entry, std::size_t> count;
  std::size_t links = 0;
  std::vector<std::string> hrefs;  // the links' addresses, in order
  std::size_t depth_ = 0;
};

// The filter's choice from `tree`, handed to `out`; nullopt where a PATH is refused or names no
// folder (errors the front ends report).
std::optional<ChoiceCounts> Choose(const BookmarkTree& tree, const ChoiceOptions& options,
                                   Handed& out) {
  try {
    BookmarkChoice choice(options);
    choice.Head(tree.declared_charset);
    for (const BookmarkItem& item : tree.items) choice.Item(item);
    const ChoiceCounts counts = choice.Deliver(out, false);
    CHECK(out.depth_ == 0);
    return counts;
  } catch (const EFolderPathError&) {
    CHECK(!options.folders.empty() || !options.excludes.empty());
  } catch (const ENoSuchFolder&) {
    CHECK(!options.folders.empty() || !options.excludes.empty());
  }
  return std::nullopt;
}

// Every entry of `chosen` is one of `all`, as often at most.
void CheckWithin(const Handed& chosen, const Handed& all) {
  for (const auto& [entry, count] : chosen.count) {
    const auto found = all.count.find(entry);
    CHECK(found != all.count.end());
    CHECK(count <= found->second);
  }
}

void CheckNoAddressTwice(const Handed& chosen) {
  std::unordered_set<std::string_view, AddressHasher, AddressEqual> seen;
  for (const std::string& href : chosen.hrefs) CHECK(seen.insert(href).second);
}

// The filter over the export of `document`: --folder and --exclude of `path`, --no-duplicates.
// What it hands on is within what it hands on unfiltered; with --no-duplicates no address comes
// twice, every address still comes once, and the links left out are those it counts. The page of
// the links without duplicates has no markup but its own and every entry read back.
void CheckChoice(const TStringList& document, const std::string& path, bool no_duplicates) {
  const BookmarkTree tree = ReadLines(document);
  Handed all;
  CHECK(Choose(tree, {}, all).has_value());

  ChoiceOptions folder;
  folder.folders = {path};
  folder.no_duplicates = no_duplicates;
  Handed in_folder;
  if (const auto counts = Choose(tree, folder, in_folder)) {
    CheckWithin(in_folder, all);
    if (no_duplicates) CheckNoAddressTwice(in_folder);
    if (!no_duplicates) CHECK(counts->links_left_out == 0 && counts->folders_joined == 0);
  }

  ChoiceOptions exclude;
  exclude.excludes = {path};
  exclude.no_duplicates = !no_duplicates;
  Handed outside;
  if (const auto counts = Choose(tree, exclude, outside)) {
    CheckWithin(outside, all);
    if (!no_duplicates) CheckNoAddressTwice(outside);
  }

  ChoiceOptions once;
  once.no_duplicates = true;
  Handed unique;
  const std::optional<ChoiceCounts> counts = Choose(tree, once, unique);
  CHECK(counts.has_value());
  CheckWithin(unique, all);
  CheckNoAddressTwice(unique);
  CHECK(all.links - unique.links == counts->links_left_out);
  std::unordered_set<std::string_view, AddressHasher, AddressEqual> kept(unique.hrefs.begin(),
                                                                         unique.hrefs.end());
  for (const std::string& href : all.hrefs) CHECK(kept.count(href) == 1);

  // The page of what is left, its texts in UTF-8 as for exports of several encodings.
  TStringList page = document;
  BookmarkChoice choice(once);
  const auto read = [&](BookmarkSink& sink) {
    choice.Head(tree.declared_charset);
    for (const BookmarkItem& item : tree.items) choice.Item(item);
    choice.Deliver(sink, true);
  };
  RewriteAsTidyPage(page, read, NewWindowFor(document.Count()), std::nullopt);
  CheckLinesAreClean(page);
  const std::string text = page.Text();
  CHECK(ForeignMarkup(text).empty());
  CheckValidIn(text, PageCharset::kUtf8);
  std::size_t entries = 0;
  for (const auto& [entry, count] : unique.count) entries += count;
  CHECK(Entries(ReadLines(page)).size() == entries);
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

  // The first line a PATH, the rest the export, loaded as the program loads it.
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t line_end = input.find('\n');
  if (line_end == std::string_view::npos) return 0;
  std::string path(input.substr(0, line_end));
  if (!path.empty() && path.back() == '\r') path.pop_back();
  slimmk::TStringList rest;
  rest.SetText(input.substr(line_end + 1));
  slimmk::DecodeLoadedExport(rest);
  rest.DropNulBytes();
  slimmk::CheckChoice(rest, path, slimmk::NewWindowFor(size));
  return 0;
}
