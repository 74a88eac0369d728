#include "rewrite/tidy_page.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>
#include <vector>

#include "platform/memory.h"
#include "rewrite/line_list.h"
#include "rewrite/page_text.h"
#include "stamps/home_page.h"
#include "stamps/version_text.h"

namespace slimmk {

namespace {

// お気に入り
constexpr char kFavoritesUtf8[] = "\xE3\x81\x8A\xE6\xB0\x97\xE3\x81\xAB\xE5\x85\xA5\xE3\x82\x8A";

// Indentation stops growing here: otherwise an export of a few kilobytes of nested lists would
// give a page of gigabytes (four blanks a level on every line, the square of the depth).
constexpr int kDeepestIndent = 32;

// The blanks before each line, within a budget: the page's indentation as a whole never takes
// more bytes than the export has, however the export nests its lists.
class Indentation {
 public:
  explicit Indentation(std::size_t budget) : budget_(budget) {}

  template <class Out>
  void Write(Out& out, int depth) {
    const std::size_t blanks =
        std::min(static_cast<std::size_t>(std::min(depth, kDeepestIndent)) * 4, budget_);
    out.append(blanks, ' ');
    budget_ -= blanks;
  }

 private:
  std::size_t budget_;
};

// Room for the whole page at once: growing it step by step would hold the old and the new
// block side by side, on top of the export, at the peak of the conversion's memory. Texts with
// much to escape may still outgrow it.
std::size_t PageSizeEstimate(const BookmarkTree& tree, const TidyPageOptions& options) {
  std::size_t size = 640 + options.title.size() * 2;
  std::size_t indentation = 0;
  std::size_t levels = 1;
  for (const BookmarkItem& item : tree.items) {
    if (item.kind == BookmarkKind::kListStart) ++levels;
    if (item.kind == BookmarkKind::kListEnd && levels > 1) --levels;
    indentation += std::min<std::size_t>(levels, kDeepestIndent + 1) * 4;
    // The markup around the texts, and a little for what grows when it is escaped.
    size += 48 + item.text.size() + item.text.size() / 16 + item.href.size() * 6 / 5 + 8;
  }
  return size + std::min(indentation, options.export_bytes);
}

// The page in a block that the line list takes over as it is.
class PageBlock {
 public:
  explicit PageBlock(std::size_t capacity) : block_(capacity) {}

  PageBlock& operator+=(std::string_view bytes) {
    char* at = Room(bytes.size());
    if (!bytes.empty()) std::memcpy(at, bytes.data(), bytes.size());
    return *this;
  }
  PageBlock& operator+=(char c) {
    *Room(1) = c;
    return *this;
  }
  void append(std::size_t count, char c) { std::memset(Room(count), c, count); }

  BigBuffer Take() && { return std::move(block_); }

 private:
  char* Room(std::size_t more) {
    const std::size_t size = block_.size();
    if (block_.capacity() - size < more) {
      BigBuffer bigger(std::max(block_.capacity() * 2, size + more));
      std::memcpy(bigger.data(), block_.data(), size);
      bigger.set_size(size);
      block_ = std::move(bigger);
    }
    block_.set_size(size + more);
    return block_.data() + size;
  }

  BigBuffer block_;
};

// Gives the export's memory back as the page is written, where the export's lines stand one
// after the other in one block and the items refer to them in order: all that stands before
// the next item is of no more use. At the peak the memory then holds the export and the
// items, not the whole page beside them too.
class ExportRelease {
 public:
  template <class LineAt>
  ExportRelease(std::size_t count, const LineAt& line_at, const BookmarkTree& tree) {
    if (count == 0) return;
    const std::string_view first_line = line_at(0);
    const char* end = first_line.data() + first_line.size();
    for (std::size_t i = 1; i < count; ++i) {
      const std::string_view line = line_at(i);
      // Apart by a line break, CR LF at most; anything else is another block.
      const auto gap =
          reinterpret_cast<std::uintptr_t>(line.data()) - reinterpret_cast<std::uintptr_t>(end);
      if (gap == 0 || gap > 2) return;  // a line before `end` wraps to a large gap
      end = line.data() + line.size();
    }
    begin_ = first_line.data();
    end_ = end;
    released_to_ = begin_;
    const char* last = begin_;
    for (const BookmarkItem& item : tree.items) {
      const char* first = FirstInExport(item);
      if (!first) continue;
      if (first < last) {
        end_ = begin_;  // out of order: nothing can be given back early
        return;
      }
      last = std::max({last, InExport(item.text) ? item.text.data() + item.text.size() : first,
                       InExport(item.href) ? item.href.data() + item.href.size() : first});
    }
  }

  void Before(const BookmarkItem& item) {
    const char* first = FirstInExport(item);
    if (!first || static_cast<std::size_t>(first - released_to_) < kStep) return;
    DiscardPages(const_cast<char*>(begin_), const_cast<char*>(first));
    released_to_ = first;
  }

 private:
  static constexpr std::size_t kStep = std::size_t{8} << 20;

  bool InExport(std::string_view text) const {
    return !text.empty() && text.data() >= begin_ && text.data() < end_;
  }
  const char* FirstInExport(const BookmarkItem& item) const {
    const char* first = nullptr;
    if (InExport(item.text)) first = item.text.data();
    if (item.has_href && InExport(item.href) && (!first || item.href.data() < first)) {
      first = item.href.data();
    }
    return first;
  }

  const char* begin_ = nullptr;
  const char* end_ = nullptr;
  const char* released_to_ = nullptr;
};

// A policy that a browser holds the page to: the page needs no script, no style and nothing
// fetched, and nothing from the export can be made to ask for any. It replaces the export's own
// policy (Firefox writes one) rather than dropping it.
constexpr char kSecurityPolicyLine[] =
    "<META HTTP-EQUIV=\"Content-Security-Policy\" CONTENT=\"default-src 'none'; "
    "base-uri 'none'; form-action 'none'\">\n";

// `before_item` is told of each item before it is written.
template <class Out, class BeforeItem>
void WritePage(const BookmarkTree& tree, const TidyPageOptions& options, Out& out,
               BeforeItem before_item) {
  const PageCharset charset = options.encoding.charset;
  if (options.encoding.bom) out += kUtf8Bom;
  out += "<!-- Reduced by Slimmark v" + options.version + " -->\n";
  out += "<!-- " + options.home_page + " -->\n";
  out += "\n";
  out += "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=" + options.encoding.name +
         "\">\n";
  out += kSecurityPolicyLine;
  out += "<TITLE>" + options.title + "</TITLE>\n";
  out += "<H1>" + options.title + "</H1>\n";
  out += "<UL><p>\n";

  // The export's outermost lists become the page's one list, unless a folder heading owns them
  // (Safari writes its folders outside any list); every other list nests where it stands.
  int depth = 1;
  std::vector<bool> opened;   // per list of the export: whether it gave a list of the page
  bool after_folder = false;  // the last entry was a folder heading (or its description)
  Indentation indentation(options.export_bytes);
  std::string text;  // an item's text or address as written, reused from item to item
  const auto put_text = [&](std::string_view raw, TextPlace place) {
    text.clear();
    AppendPageText(text, raw, charset, place);
    out += text;
  };
  for (const BookmarkItem& item : tree.items) {
    before_item(item);
    const bool folder_before = after_folder;
    after_folder = item.kind == BookmarkKind::kFolder ||
                   (after_folder && item.kind == BookmarkKind::kDescription);
    switch (item.kind) {
      case BookmarkKind::kListStart:
        opened.push_back(!opened.empty() || folder_before);
        if (opened.back()) {
          indentation.Write(out, depth);
          out += "<UL><p>\n";
          ++depth;
        }
        break;
      case BookmarkKind::kListEnd:
        if (!opened.empty() && opened.back()) {
          --depth;
          indentation.Write(out, depth);
          out += "</UL><p>\n";
        }
        if (!opened.empty()) opened.pop_back();
        break;
      case BookmarkKind::kFolder:
        indentation.Write(out, depth);
        out += "<LI><H3>";
        put_text(item.text, TextPlace::kContent);
        out += "</H3>\n";
        break;
      case BookmarkKind::kLink:
        indentation.Write(out, depth);
        out += "<LI><A";
        if (item.has_href) {
          out += " HREF=\"";
          put_text(item.href, TextPlace::kAttribute);
          out += '"';
        }
        if (options.open_in_new_window) out += " TARGET=\"Slimmk\"";
        out += '>';
        put_text(item.text, TextPlace::kContent);
        out += "</A>\n";
        break;
      case BookmarkKind::kSeparator:
        indentation.Write(out, depth);
        out += "<HR>\n";
        break;
      case BookmarkKind::kDescription:
        indentation.Write(out, depth);
        out += "<DD>";
        put_text(item.text, TextPlace::kContent);
        out += '\n';
        break;
    }
  }
  out += "</UL><p>\n";
}

}  // namespace

std::string FavoritesTitle(PageCharset charset) { return EncodeForPage(kFavoritesUtf8, charset); }

std::string WriteTidyPage(const BookmarkTree& tree, const TidyPageOptions& options) {
  std::string out;
  out.reserve(PageSizeEstimate(tree, options));
  WritePage(tree, options, out, [](const BookmarkItem&) {});
  return out;
}

void RewriteAsTidyPage(TStringList& document, bool open_in_new_window,
                       const std::optional<std::string>& title_utf8) {
  BigBuffer page;
  {
    const auto count = static_cast<std::size_t>(document.Count());
    // The lines where they stand in the list: a table of them would cost as much again as the
    // list's own on a file of short lines.
    const auto line_at = [&document](std::size_t i) {
      return document.LineView(static_cast<std::ptrdiff_t>(i));
    };
    EncodingSniffer sniffer;
    std::size_t export_bytes = 0;
    for (std::size_t i = 0; i < count; ++i) {
      const std::string_view line = line_at(i);
      sniffer.FeedLine(line);
      export_bytes += line.size() + 1;
    }
    const bool bom = count > 0 && StartsWithUtf8Bom(line_at(0));
    const BookmarkTree tree = ReadBookmarks(count, line_at);
    ExportRelease release(count, line_at, tree);
    TidyPageOptions options;
    options.encoding = DecidePageEncoding(bom, tree.declared_charset, sniffer);
    options.title = title_utf8 ? EncodeForPage(EscapeMarkup(*title_utf8), options.encoding.charset)
                               : FavoritesTitle(options.encoding.charset);
    options.open_in_new_window = open_in_new_window;
    options.version = OwnVersionText();
    options.home_page = HomePageUrl;
    options.export_bytes = export_bytes;
    PageBlock out(PageSizeEstimate(tree, options));
    WritePage(tree, options, out, [&](const BookmarkItem& item) { release.Before(item); });
    page = std::move(out).Take();
  }
  // The export goes before the page is split into lines: the two never share the memory.
  document = TStringList();
  document.SetText(std::move(page));
}

}  // namespace slimmk
