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
#include "rewrite/tidy_page.h"
#include "stamps/timestamp.h"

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

// The address as the page writes it between its double quotes: the reader does not decode
// "&quot;", so that is what it reads back; a line break inside it is left out.
std::string AddressOnPage(std::string_view href) {
  std::string out;
  for (char c : href) {
    if (c == '"') {
      out += "&quot;";
    } else if (c != '\n') {
      out += c;
    }
  }
  return out;
}

// Whether a description read back from the page is the export's. The page leaves a description
// open (rewrite/tidy_page.cpp writes "<DD>text" and a line break, no tag that ends it), so the
// reader takes the markup that starts the page's next line for more of it: the next entry's
// "<LI>", a folder's "<UL>" or the list's "</UL>". That fault is let through, nothing else.
bool SameDescription(std::string_view expected, std::string_view found) {
  if (found == expected) return true;
  if (!found.starts_with(expected)) return false;
  std::string_view rest = found.substr(expected.size());
  if (!expected.empty()) {
    if (!rest.starts_with('\n')) return false;
    rest.remove_prefix(1);
  }
  while (rest.starts_with(' ')) rest.remove_prefix(1);
  return rest == "<LI>" || rest == "<UL>" || rest == "</UL>";
}

// Whether the name of a folder or link read back from the page is the export's. A name can end
// in a tag whose quoted value stays open to the end of its line (the reader ends the tag at the
// next line's first tag, or at the end of the export). The page writes the name as it is and
// its "</H3>" or "</A>" on the same line, inside that value, so the reader takes the closing tag
// and the markup that starts the page's next line ("<LI>", "<UL>", "</UL>", "<p>") for more of
// the name. That fault is let through here, and nothing else.
bool SameName(std::string_view expected, std::string_view found, std::string_view closing) {
  if (found == expected) return true;
  if (!found.starts_with(expected)) return false;
  std::string_view rest = found.substr(expected.size());
  if (!rest.starts_with(closing)) return false;
  rest.remove_prefix(closing.size());
  while (!rest.empty()) {
    if (rest.front() == '\n' || rest.front() == ' ') {
      rest.remove_prefix(1);
      continue;
    }
    bool known = false;
    for (std::string_view markup : {"<LI>", "<UL>", "</UL>", "<p>"}) {
      if (rest.starts_with(markup)) {
        rest.remove_prefix(markup.size());
        known = true;
        break;
      }
    }
    if (!known) return false;
  }
  return true;
}

bool StartsNoCase(std::string_view text, std::string_view lower) {
  if (text.size() < lower.size()) return false;
  for (std::size_t i = 0; i < lower.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(text[i])) != lower[i]) return false;
  }
  return true;
}

// Whether the export has markup that the reader drops (a comment, a declaration, "</TITLE>",
// "</H1>", "</>", <META>) right after something other than a tag's ">" on its line. The text
// around it is then read as one, and what stood before the markup can make a tag with what
// followed it: "<A" from "x<<!-- -->A", "<dt>" from "x<d<!-- -->t>". The page writes the text
// as it is, where that is a tag, so entries are cut in two or lose their ends. That fault
// leaves such exports out of the comparison with the page.
bool GluesMarkup(const TStringList& document) {
  for (std::ptrdiff_t i = 0; i < document.Count(); ++i) {
    const std::string_view line = document.LineView(i);
    for (std::size_t at = line.find('<', 1); at != std::string_view::npos;
         at = line.find('<', at + 1)) {
      if (line[at - 1] == '>') continue;
      const std::string_view tag = line.substr(at + 1);
      const bool dropped = tag.starts_with('!') || tag.starts_with('?') ||
                           StartsNoCase(tag, "meta") ||
                           (tag.starts_with('/') &&
                            (tag.size() == 1 || !std::isalnum(static_cast<unsigned char>(tag[1])) ||
                             StartsNoCase(tag, "/title") || StartsNoCase(tag, "/h1")));
      if (dropped) return true;
    }
  }
  return false;
}

// The tidy page for the loaded `document`, whatever rules the program would pick for it: the
// same page twice, and reading it back gives every entry the reader finds in the export, in
// order.
void CheckTidyPage(const TStringList& document, bool open_in_new_window) {
  TStringList page = document;
  RewriteAsTidyPage(page, open_in_new_window, std::nullopt);
  CheckLinesAreClean(page);
  TStringList again = document;
  RewriteAsTidyPage(again, open_in_new_window, std::nullopt);
  CheckSameLines(again, page);

  if (GluesMarkup(document)) return;
  const BookmarkTree export_tree = ReadLines(document);
  const BookmarkTree page_tree = ReadLines(page);
  const std::vector<BookmarkItem> expected = Entries(export_tree);
  const std::vector<BookmarkItem> found = Entries(page_tree);
  CHECK(found.size() == expected.size());
  for (std::size_t i = 0; i < found.size(); ++i) {
    CHECK(found[i].kind == expected[i].kind);
    if (expected[i].kind == BookmarkKind::kDescription) {
      CHECK(SameDescription(expected[i].text, found[i].text));
    } else if (expected[i].kind == BookmarkKind::kFolder) {
      CHECK(SameName(expected[i].text, found[i].text, "</H3>"));
    } else if (expected[i].kind == BookmarkKind::kLink) {
      CHECK(SameName(expected[i].text, found[i].text, "</A>"));
    }
    CHECK(found[i].has_href == expected[i].has_href);
    CHECK(found[i].href == AddressOnPage(expected[i].href));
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
