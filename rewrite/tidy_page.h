// The page made from an export of any browser or service: the export's tree of folders, links,
// separators and descriptions, laid out with the design of the classic page, in the export's
// own encoding.
#ifndef SLIMMK_REWRITE_TIDY_PAGE_H_
#define SLIMMK_REWRITE_TIDY_PAGE_H_

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "rewrite/bookmark_reader.h"
#include "rewrite/page_encoding.h"

namespace slimmk {

class TStringList;

struct TidyPageOptions {
  PageEncoding encoding;
  std::string title;  // in the page's bytes, markup escaped
  bool open_in_new_window = false;
  std::string version;    // "0.5"
  std::string home_page;  // the home-page address
  // The export's size: the page's indentation takes no more bytes than this, so that no way of
  // nesting lists makes the page many times the export.
  std::size_t export_bytes = SIZE_MAX;
};

// The title and heading the page gets unless the user names another, in the page's charset.
std::string FavoritesTitle(PageCharset charset);

// The head (credit comments, META line, title, heading) and the nested lists, each line ended
// by LF; the credit footer is not part of it.
std::string WriteTidyPage(const BookmarkTree& tree, const TidyPageOptions& options);

// What the page was written with and what it holds.
struct TidyPageReport {
  PageEncoding encoding;
  std::size_t folders = 0;  // folder headings
  std::size_t links = 0;    // links, with an address or without
  // Entries of the export that show nothing and make nothing on the page: links with neither
  // an address nor a name, descriptions without text.
  std::size_t entries_left_out = 0;
};

// Replaces the loaded export in `document` by its page (without the footer). `title_utf8`, when
// given, replaces the title and heading; it is written in the page's encoding. The export's
// memory is given back while the page is written: should memory run out on the way
// (std::bad_alloc), the document's lines are no longer the export's.
TidyPageReport RewriteAsTidyPage(TStringList& document, bool open_in_new_window,
                                 const std::optional<std::string>& title_utf8);

// Replaces `document` by the page of the items that `read` hands its sink: a browser's own store,
// whose texts are UTF-8 and which is read from the bytes loaded into `document` (they stay in
// place while it reads). The page is in UTF-8, titled as by RewriteAsTidyPage. Whatever `read`
// throws leaves `document` as it was.
TidyPageReport RewriteAsTidyPage(TStringList& document,
                                 const std::function<void(BookmarkSink&)>& read,
                                 bool open_in_new_window,
                                 const std::optional<std::string>& title_utf8);

// The same for items of a known encoding, from sources of `source_bytes` in all (the page's
// indentation takes no more), which `read` hands the sink after one Head().
TidyPageReport RewriteAsTidyPage(TStringList& document,
                                 const std::function<void(BookmarkSink&)>& read,
                                 const PageEncoding& encoding, std::size_t source_bytes,
                                 bool open_in_new_window,
                                 const std::optional<std::string>& title_utf8);

}  // namespace slimmk

#endif  // SLIMMK_REWRITE_TIDY_PAGE_H_
