// Choosing what a page holds: the folders named by --folder with everything under them, without
// those named by --exclude, and with --no-duplicates the same-named sibling folders joined and
// the links whose address came before left out. The items of one export or several, in turn,
// are held as views into the loaded exports; only then is it known what the page holds.
#ifndef SLIMMK_REWRITE_BOOKMARK_CHOICE_H_
#define SLIMMK_REWRITE_BOOKMARK_CHOICE_H_

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/memory.h"
#include "rewrite/bookmark_reader.h"
#include "rewrite/text_decoder.h"

namespace slimmk {

struct ChoiceOptions {
  std::vector<std::string> folders;   // PATHs as the user gave them, in UTF-8
  std::vector<std::string> excludes;  // the same
  bool no_duplicates = false;
};

struct ChoiceCounts {
  std::size_t links_left_out = 0;  // duplicates only: what the user excluded is not counted
  std::size_t folders_joined = 0;  // folders joined into an earlier sibling of the same name
};

// One folder of the folder list (--list-folders).
struct FolderListEntry {
  std::string path;       // as --folder takes it, in UTF-8
  std::size_t depth = 0;  // 0 for a top-level folder
  std::size_t own_links = 0;
  std::size_t links = 0;  // its own and those of every folder under it
};

// A BookmarkSink for the reader: each Head() begins the next export. The loaded exports (the
// bytes its items point into) must outlive it.
class BookmarkChoice final : public BookmarkSink {
 public:
  // Raises EFolderPathError for a PATH that is not one.
  explicit BookmarkChoice(const ChoiceOptions& options);

  void Head(std::string_view declared_charset) override;
  void Item(const BookmarkItem& item) override;

  // The encoding of the `index`th export's texts, where its head does not declare one the
  // reader knows (the bytes decided it). Defaults to the declared charset, else UTF-8.
  void SetEncoding(std::size_t index, TextEncoding encoding);
  std::size_t ExportCount() const { return exports_.size(); }

  // Where the `index`th export's bytes lie loaded: a block (or part of one) from AllocateBig that
  // the caller owns, frees as usual, and does not read again once Deliver() has begun. Deliver()
  // then gives the block's pages back to the system as it goes, behind the first byte an item
  // still to be delivered needs: afterwards they may read as zeros, so that Deliver() is the last
  // use of the choice (no FolderList(), CheckPaths() or second Deliver()). Only texts that lie
  // within `bytes` are the export's; the reader's copies are never given back. Where the items'
  // texts do not come in the order of their bytes, or where this is never told, the export is
  // kept whole until Deliver() returns.
  void SetLoadedBytes(std::size_t index, std::string_view bytes);

  // Room for `items` more items at once, where their number is about known (an export's lines
  // make about as many): the items are then never moved as they come.
  void Reserve(std::size_t items);

  // Raises ENoSuchFolder for the first PATH of --folder or --exclude that names no folder, so
  // that the user hears of it before any question.
  void CheckPaths() const;

  // Raises ENoSuchFolder for the first PATH of --folder or --exclude that names no folder, before
  // anything is handed over. Then hands `page` the chosen items: one Head() (UTF-8 when
  // `to_utf8`, else the first export's declaration), and the items, with texts and addresses
  // decoded into UTF-8 when `to_utf8` (for exports of different encodings on one page).
  ChoiceCounts Deliver(BookmarkSink& page, bool to_utf8);

  // With one --folder, its name (UTF-8) for the page's title and heading.
  std::optional<std::string> ChosenTitle() const;

  // Every folder of the exports, in order (--list-folders).
  std::vector<FolderListEntry> FolderList() const;

 private:
  static constexpr std::uint32_t kNone = 0xFFFFFFFF;
  struct Node {
    const char* text = nullptr;
    const char* href = nullptr;
    std::uint32_t text_size = 0;
    std::uint32_t href_size = 0;
    // A list start: the index of its end. A folder: the index of the list that holds its entries.
    // A link, with --no-duplicates: 32 bits of its address's hash, taken while the reader has the
    // address's bytes at hand rather than in a second pass over the whole export; once the links
    // are grouped, where another link shares its address, the first of them in the exports'
    // order, the same for all.
    std::uint32_t jump = kNone;
    std::uint8_t kind_value = 0;  // a BookmarkKind, in a byte: a node is 32 bytes
    bool has_href : 1 = false;
    bool excluded : 1 = false;
    bool text_copied : 1 = false;  // the texts the reader copied lie in `copies_`
    bool href_copied : 1 = false;
    bool shared_address : 1 = false;
    std::uint16_t export_index = 0;

    // Made where it lies in the list, whole: a node put together on the stack, a field at a
    // time, and then copied was read back before its writes were done, a stall an item.
    Node(std::string_view text, std::string_view href, std::uint32_t jump, BookmarkKind kind,
         bool has_href, bool text_copied, bool href_copied, std::uint16_t export_index)
        : text(text.data()),
          href(href.data()),
          text_size(static_cast<std::uint32_t>(text.size())),
          href_size(static_cast<std::uint32_t>(href.size())),
          jump(jump),
          kind_value(static_cast<std::uint8_t>(kind)),
          has_href(has_href),
          text_copied(text_copied),
          href_copied(href_copied),
          export_index(export_index) {}
  };
  static_assert(sizeof(Node) <= 32);
  struct Export {
    std::uint32_t begin = 0, end = 0;  // its nodes
    TextEncoding encoding = TextEncoding::kUtf8;
    std::string declared_charset;
    // The loaded bytes, where told, and whether each node's first byte in the export lies at or
    // after the node's before: only then does everything still needed lie after a node's bytes.
    const char* loaded_begin = nullptr;
    const char* loaded_end = nullptr;
    const char* last_first = nullptr;
    bool in_order = true;
  };
  // Part of a level of the page: nodes [begin, end) of one list (or of an export's top, whose
  // lists without a folder are passed through).
  struct Source {
    std::uint32_t begin = 0, end = 0;
    bool top = false;
  };
  class Planner;
  class Release;
  // An export's items come in large pages: touching fresh memory 4 KB at a time would cost
  // about as much as the items' reading.
  using Nodes = std::vector<Node, BigAllocator<Node>>;
  using Plan = std::vector<std::uint32_t, BigAllocator<std::uint32_t>>;

  static BookmarkKind Kind(const Node& n) { return static_cast<BookmarkKind>(n.kind_value); }
  std::string_view Text(const Node& n) const { return {n.text, n.text_size}; }
  std::string_view Href(const Node& n) const { return {n.href, n.href_size}; }
  // The lowest of a node's texts that the reader did not copy, or nullptr.
  static const char* FirstByte(const Node& n);
  std::string FolderName(std::uint32_t folder) const;
  // The name as the user types it: decoded into UTF-8, its character references resolved.
  void AppendNameOf(std::uint32_t folder, std::string& out) const;
  std::vector<Source> TopSources() const;
  std::vector<std::uint32_t> FindFolders(const std::vector<std::string>& names) const;
  std::vector<std::string> TopLevelFolders() const;
  void GroupAddresses();

  std::vector<std::vector<std::string>> folders_;
  std::vector<std::vector<std::string>> excludes_;
  std::vector<std::string> folder_paths_, exclude_paths_;
  bool no_duplicates_ = false;
  Nodes nodes_;
  std::vector<Export> exports_;
  std::vector<std::uint32_t> open_lists_;  // while reading: the list starts not yet ended
  std::deque<std::string> copies_;         // the texts the reader copied
};

}  // namespace slimmk

#endif  // SLIMMK_REWRITE_BOOKMARK_CHOICE_H_
