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
  // The text or the address is the reader's own copy (it ran over lines), valid only while the
  // item is handed over; otherwise it is bytes of the lines read.
  bool text_copied = false;
  bool href_copied = false;
  bool has_href = false;
  std::string_view text;
  std::string_view href;
};

// What the reader finds, handed over in order as it reads, so that no table of the items is
// ever made: a page can be written from them as they come.
class BookmarkSink {
 public:
  virtual ~BookmarkSink() = default;
  // Called once, when the head has been read: before the first item, or at the end of an export
  // without items. `declared_charset` is the charset the head declares (META), empty for none.
  virtual void Head(std::string_view declared_charset) = 0;
  virtual void Item(const BookmarkItem& item) = 0;
  // Told of an entry that shows nothing (a link with neither an address nor a name, a
  // description without text), which makes no item.
  virtual void LeftOut() {}
};

// Reads the `count` lines of an export (without their breaks) that `line_at(i)` hands out, and
// gives `sink` what it finds. Tolerant of letter case, attribute order and quoting, tags spread
// over lines or several on one line, and <DT>, <DD> and <p> left open. Never fails: what is not
// understood is passed over. List starts and ends always pair up (the reader closes what the
// export left open and drops ends without a start). Lists without entries, links with neither
// an address nor a name and descriptions without text make no items. Texts and addresses are
// the export's own bytes, never decoded; a text that ran over lines holds "\n" at each break.
void ReadBookmarks(std::size_t count, const std::function<std::string_view(std::size_t)>& line_at,
                   BookmarkSink& sink);
// The same over a whole text, walked where it stands: its lines end at CR LF, a lone CR or a
// lone LF, and a break at its end leaves no empty line after it.
void ReadBookmarks(std::string_view text, BookmarkSink& sink);

// The items of an export all at once, for its tests and checks.
struct BookmarkTree {
  std::vector<BookmarkItem> items;
  // The charset that the export's head declares (META), empty when it declares none.
  std::string declared_charset;
  // The texts that the reader copied; the other items point into the lines that were read,
  // which must outlive the tree.
  std::deque<std::string> joined;
};

BookmarkTree ReadBookmarks(std::span<const std::string_view> lines);
BookmarkTree ReadBookmarks(std::size_t count,
                           const std::function<std::string_view(std::size_t)>& line_at);
// The same over a whole text, split at CR LF, CR or LF. The text must outlive the tree.
BookmarkTree ReadBookmarks(std::string_view text);

}  // namespace slimmk

#endif  // SLIMMK_REWRITE_BOOKMARK_READER_H_
