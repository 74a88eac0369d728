// The tolerant reader of bookmark files: whatever browser or service wrote the export, its
// folders, links, separators and descriptions in order, with the lists that nest them.
#ifndef SLIMMK_REWRITE_BOOKMARK_READER_H_
#define SLIMMK_REWRITE_BOOKMARK_READER_H_

#include <deque>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace slimmk {

enum class BookmarkKind {
  kListStart,  // a <DL>: the entries up to its kListEnd are one level deeper
  kListEnd,
  kFolder,       // text: the heading's name
  kLink,         // href: the address as written (without its quotes); text: what the link shows
  kSeparator,    // an <HR>
  kDescription,  // text: the description after a folder or link (<DD>)
};

struct BookmarkItem {
  BookmarkKind kind;
  std::string_view text;
  std::string_view href;
  bool has_href = false;
};

// The export as a sequence of items whose list starts and ends always pair up (the reader
// closes what the export left open and drops ends without a start). Lists without entries,
// links with neither an address nor a name and descriptions without text make no items. Texts and
// addresses are the export's own bytes, never decoded; a text that ran over lines holds "\n" at
// each break.
struct BookmarkTree {
  std::vector<BookmarkItem> items;
  // The charset that the export's head declares (META), empty when it declares none.
  std::string declared_charset;
  // Texts that could not stand where the export has them (they span lines); the items point in
  // here or into the lines that were read, which must outlive the tree.
  std::deque<std::string> joined;
};

// Reads the lines of an export (without their breaks). Tolerant of letter case, attribute order
// and quoting, tags spread over lines or several on one line, and <DT>, <DD> and <p> left open.
// Never fails: what is not understood is passed over.
BookmarkTree ReadBookmarks(std::span<const std::string_view> lines);

// The same over `count` lines handed out one at a time by `line_at(i)`, for lines that stand
// elsewhere (a line list's): no table of them is made.
BookmarkTree ReadBookmarks(std::size_t count,
                           const std::function<std::string_view(std::size_t)>& line_at);

// The same over a whole text, split at CR LF, CR or LF. The text must outlive the tree.
BookmarkTree ReadBookmarks(std::string_view text);

}  // namespace slimmk

#endif  // SLIMMK_REWRITE_BOOKMARK_READER_H_
