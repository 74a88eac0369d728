#include "rewrite/tidy_page.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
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

// Room for the page at the start: a page of an export with icons is a quarter of it, one
// without dates and icons to leave out most of it. A page that needs more grows, moved rather
// than copied where the system allows.
std::size_t PageRoom(const TidyPageOptions& options) {
  constexpr std::size_t kHead = 1024;
  const std::size_t export_bytes = options.export_bytes == SIZE_MAX ? 0 : options.export_bytes;
  return kHead + options.title.size() * 2 + export_bytes / 2;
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
    if (block_.capacity() - size < more)
      block_.Reserve(std::max(block_.capacity() * 2, size + more));
    block_.set_size(size + more);
    return block_.data() + size;
  }

  BigBuffer block_;
};

// Gives the export's memory back as the page is written, where the export's lines stand one
// after the other in one block: the reader hands over the items in the order of the export, so
// all that stands before an item is of no more use once it comes. At the peak the memory then
// holds the export and the page only as far as the page has come.
class ExportRelease {
 public:
  // Told each line of the export in order, before the first item: lines apart by a line break
  // (CR LF at most) stand in one block; anything else is another block, and nothing is given
  // back early.
  void Line(std::string_view line) {
    if (broken_) return;
    if (lines_++ > 0) {
      const auto gap =
          reinterpret_cast<std::uintptr_t>(line.data()) - reinterpret_cast<std::uintptr_t>(end_);
      if (gap == 0 || gap > 2) {  // a line before `end_` wraps to a large gap
        broken_ = true;
        begin_ = end_ = released_to_ = nullptr;
        return;
      }
    } else {
      begin_ = released_to_ = line.data();
    }
    end_ = line.data() + line.size();
  }

  // The whole export as one block, told at once.
  void Block(std::string_view text) {
    begin_ = released_to_ = text.data();
    end_ = text.data() + text.size();
  }

  void Before(const BookmarkItem& item) {
    const char* first = FirstInExport(item);
    // Never back: an item before the last one given back would find its bytes gone.
    if (!first || first < released_to_ || static_cast<std::size_t>(first - released_to_) < kStep) {
      return;
    }
    DiscardPages(const_cast<char*>(begin_), const_cast<char*>(first));
    released_to_ = first;
  }

 private:
  static constexpr std::size_t kStep = std::size_t{8} << 20;

  bool InExport(std::string_view text, bool copied) const {
    return !copied && !text.empty() && text.data() >= begin_ && text.data() < end_;
  }
  const char* FirstInExport(const BookmarkItem& item) const {
    const char* first = nullptr;
    if (InExport(item.text, item.text_copied)) first = item.text.data();
    if (item.has_href && InExport(item.href, item.href_copied) &&
        (!first || item.href.data() < first)) {
      first = item.href.data();
    }
    return first;
  }

  std::size_t lines_ = 0;
  bool broken_ = false;
  const char* begin_ = nullptr;
  const char* end_ = nullptr;
  const char* released_to_ = nullptr;
};

// A policy that a browser holds the page to: the page needs no script, no style and nothing
// fetched, and nothing from the export can be made to ask for any. It replaces the export's own
// policy (Firefox writes one) rather than dropping it.
constexpr char kSecurityPolicyLine[] =
    "<META HTTP-EQUIV=\"Content-Security-Policy\" CONTENT=\"default-src 'none'; "
    "base-uri 'none'; form-action 'none'\">";

// Writes the page item by item, as the reader hands them over.
template <class Out>
class PageWriter {
 public:
  // `line_break` ends each of the page's own lines: "\r\n" for a page that is saved as it
  // stands, so that the save writes its lines where they are instead of copying each.
  PageWriter(const TidyPageOptions& options, Out& out, std::string_view line_break)
      : options_(options), out_(out), line_break_(line_break), indentation_(options.export_bytes) {}

  void Begin() {
    if (options_.encoding.bom) out_ += kUtf8Bom;
    out_ += "<!-- Reduced by Slimmark v" + options_.version + " -->";
    Break();
    out_ += "<!-- " + options_.home_page + " -->";
    Break();
    Break();
    out_ +=
        "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=" + options_.encoding.name +
        "\">";
    Break();
    out_ += kSecurityPolicyLine;
    Break();
    out_ += "<TITLE>" + options_.title + "</TITLE>";
    Break();
    out_ += "<H1>" + options_.title + "</H1>";
    Break();
    out_ += "<UL><p>";
    Break();
  }

  void Item(const BookmarkItem& item) {
    const bool folder_before = after_folder_;
    after_folder_ = item.kind == BookmarkKind::kFolder ||
                    (after_folder_ && item.kind == BookmarkKind::kDescription);
    switch (item.kind) {
      case BookmarkKind::kListStart:
        opened_.push_back(!opened_.empty() || folder_before);
        if (opened_.back()) {
          indentation_.Write(out_, depth_);
          out_ += "<UL><p>";
          Break();
          ++depth_;
        }
        break;
      case BookmarkKind::kListEnd:
        if (!opened_.empty() && opened_.back()) {
          --depth_;
          indentation_.Write(out_, depth_);
          out_ += "</UL><p>";
          Break();
        }
        if (!opened_.empty()) opened_.pop_back();
        break;
      case BookmarkKind::kFolder:
        ++folders_;
        indentation_.Write(out_, depth_);
        out_ += "<LI><H3>";
        PutText(item.text, TextPlace::kContent);
        out_ += "</H3>";
        Break();
        break;
      case BookmarkKind::kLink:
        ++links_;
        indentation_.Write(out_, depth_);
        out_ += "<LI><A";
        if (item.has_href) {
          out_ += " HREF=\"";
          PutText(item.href, TextPlace::kAttribute);
          out_ += '"';
        }
        if (options_.open_in_new_window) out_ += " TARGET=\"Slimmk\"";
        out_ += '>';
        PutText(item.text, TextPlace::kContent);
        out_ += "</A>";
        Break();
        break;
      case BookmarkKind::kSeparator:
        indentation_.Write(out_, depth_);
        out_ += "<HR>";
        Break();
        break;
      case BookmarkKind::kDescription:
        indentation_.Write(out_, depth_);
        out_ += "<DD>";
        PutText(item.text, TextPlace::kContent);
        Break();
        break;
    }
  }

  void End() {
    out_ += "</UL><p>";
    Break();
  }

  std::size_t folders() const { return folders_; }
  std::size_t links() const { return links_; }

 private:
  void Break() { out_ += line_break_; }

  void PutText(std::string_view raw, TextPlace place) {
    text_.clear();
    AppendPageText(text_, raw, options_.encoding.charset, place);
    out_ += text_;
  }

  const TidyPageOptions& options_;
  Out& out_;
  std::string_view line_break_;
  // The export's outermost lists become the page's one list, unless a folder heading owns them
  // (Safari writes its folders outside any list); every other list nests where it stands.
  int depth_ = 1;
  std::vector<bool> opened_;   // per list of the export: whether it gave a list of the page
  bool after_folder_ = false;  // the last entry was a folder heading (or its description)
  Indentation indentation_;
  std::string text_;  // an item's text or address as written, reused from item to item
  std::size_t folders_ = 0;
  std::size_t links_ = 0;
};

// The page of an export, written as its items are read: the encoding is decided once the head
// is read (from the export's bytes only where neither a byte order mark nor the head tells it),
// and each item is written as it comes, the export's memory before it given back.
template <class LineAt>
class StreamedPage : public BookmarkSink {
 public:
  // `whole`, when the list is as loaded, is its text: the export's size and place are then had
  // from it without a walk over the lines.
  StreamedPage(std::size_t count, const LineAt& line_at, const TStringList::SplitText& whole,
               bool open_in_new_window, const std::optional<std::string>& title_utf8)
      : count_(count), line_at_(line_at), whole_(whole), title_utf8_(title_utf8) {
    options_.open_in_new_window = open_in_new_window;
    options_.version = OwnVersionText();
    options_.home_page = HomePageUrl;
  }

  // One walk over the lines before the first item: their size (each line and one byte for its
  // break), where they stand, and where nothing else tells it, what their bytes say of their
  // encoding. The text as loaded tells the first two at once.
  void Head(std::string_view declared_charset) override {
    const bool bom = count_ > 0 && StartsWithUtf8Bom(line_at_(0));
    const bool sniff = BytesDecideEncoding(bom, declared_charset);
    EncodingSniffer sniffer;
    std::size_t export_bytes = 0;
    if (whole_.unchanged) {
      const std::string_view text = whole_.text;
      const bool unended = !text.empty() && text.back() != '\r' && text.back() != '\n';
      export_bytes = text.size() + (unended ? 1 : 0) - whole_.crlf_breaks;
      release_.Block(text);
    }
    if (sniff || !whole_.unchanged) {
      for (std::size_t i = 0; i < count_; ++i) {
        const std::string_view line = line_at_(i);
        if (!whole_.unchanged) {
          export_bytes += line.size() + 1;
          release_.Line(line);
        }
        if (sniff) sniffer.FeedLine(line);
      }
    }
    options_.export_bytes = export_bytes;
    options_.encoding = DecidePageEncoding(bom, declared_charset, sniffer);
    options_.title = title_utf8_
                         ? EncodeForPage(EscapeMarkup(*title_utf8_), options_.encoding.charset)
                         : FavoritesTitle(options_.encoding.charset);
    out_.emplace(PageRoom(options_));
    writer_.emplace(options_, *out_, "\r\n");
    writer_->Begin();
  }

  void Item(const BookmarkItem& item) override {
    release_.Before(item);
    writer_->Item(item);
  }

  void LeftOut() override { ++left_out_; }

  BigBuffer Finish() && {
    writer_->End();
    return std::move(*out_).Take();
  }

  TidyPageReport Report() const {
    return {options_.encoding, writer_->folders(), writer_->links(), left_out_};
  }

 private:
  std::size_t count_;
  const LineAt& line_at_;
  const TStringList::SplitText whole_;
  const std::optional<std::string>& title_utf8_;
  ExportRelease release_;
  TidyPageOptions options_;
  std::optional<PageBlock> out_;
  std::optional<PageWriter<PageBlock>> writer_;
  std::size_t left_out_ = 0;
};

// The page of items whose encoding is known before they come (a browser's own store: UTF-8
// whatever the user's language; the chosen part of exports), each item written as it comes.
class StorePage : public BookmarkSink {
 public:
  StorePage(const PageEncoding& encoding, std::size_t store_bytes, bool open_in_new_window,
            const std::optional<std::string>& title_utf8) {
    options_.encoding = encoding;
    options_.open_in_new_window = open_in_new_window;
    options_.version = OwnVersionText();
    options_.home_page = HomePageUrl;
    options_.export_bytes = store_bytes;
    options_.title = title_utf8 ? EncodeForPage(EscapeMarkup(*title_utf8), encoding.charset)
                                : FavoritesTitle(encoding.charset);
  }

  void Head(std::string_view) override {
    if (writer_) return;
    out_.emplace(PageRoom(options_));
    writer_.emplace(options_, *out_, "\r\n");
    writer_->Begin();
  }
  void Item(const BookmarkItem& item) override { writer_->Item(item); }

  BigBuffer Finish() && {
    Head({});
    writer_->End();
    return std::move(*out_).Take();
  }
  TidyPageReport Report() const {
    return {options_.encoding, writer_ ? writer_->folders() : 0, writer_ ? writer_->links() : 0, 0};
  }

 private:
  TidyPageOptions options_;
  std::optional<PageBlock> out_;
  std::optional<PageWriter<PageBlock>> writer_;
};

}  // namespace

std::string FavoritesTitle(PageCharset charset) { return EncodeForPage(kFavoritesUtf8, charset); }

std::string WriteTidyPage(const BookmarkTree& tree, const TidyPageOptions& options) {
  std::string out;
  PageWriter<std::string> writer(options, out, "\n");
  writer.Begin();
  for (const BookmarkItem& item : tree.items) writer.Item(item);
  writer.End();
  return out;
}

TidyPageReport RewriteAsTidyPage(TStringList& document, bool open_in_new_window,
                                 const std::optional<std::string>& title_utf8) {
  BigBuffer page;
  TidyPageReport report;
  {
    const auto count = static_cast<std::size_t>(document.Count());
    // The lines where they stand in the list: a table of them would cost as much again as the
    // list's own on a file of short lines.
    const auto line_at = [&document](std::size_t i) {
      return document.LineView(static_cast<std::ptrdiff_t>(i));
    };
    const TStringList::SplitText whole = document.UnchangedText();
    StreamedPage streamed(count, line_at, whole, open_in_new_window, title_utf8);
    if (whole.unchanged) {
      ReadBookmarks(whole.text, streamed);
    } else {
      ReadBookmarks(count, line_at, streamed);
    }
    report = streamed.Report();
    page = std::move(streamed).Finish();
  }
  // The export goes before the page is split into lines: the two never share the memory.
  document = TStringList();
  document.SetText(std::move(page));
  return report;
}

}  // namespace slimmk

namespace slimmk {

TidyPageReport RewriteAsTidyPage(TStringList& document,
                                 const std::function<void(BookmarkSink&)>& read,
                                 bool open_in_new_window,
                                 const std::optional<std::string>& title_utf8) {
  return RewriteAsTidyPage(document, read, {PageCharset::kUtf8, "UTF-8", false},
                           document.LoadedBytes().size(), open_in_new_window, title_utf8);
}

TidyPageReport RewriteAsTidyPage(TStringList& document,
                                 const std::function<void(BookmarkSink&)>& read,
                                 const PageEncoding& encoding, std::size_t source_bytes,
                                 bool open_in_new_window,
                                 const std::optional<std::string>& title_utf8) {
  BigBuffer page;
  TidyPageReport report;
  {
    StorePage store_page(encoding, source_bytes, open_in_new_window, title_utf8);
    read(store_page);
    page = std::move(store_page).Finish();
    report = store_page.Report();
  }
  document = TStringList();
  document.SetText(std::move(page));
  return report;
}

}  // namespace slimmk
