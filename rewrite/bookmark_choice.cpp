#include "rewrite/bookmark_choice.h"

#include <algorithm>
#include <array>
#include <limits>
#include <span>
#include <unordered_map>
#include <utility>

#include "classlib/exceptions.h"
#include "rewrite/address_key.h"
#include "rewrite/folder_path.h"
#include "rewrite/page_encoding.h"

namespace slimmk {

namespace {

// How many items ahead the memory an item will need is asked for.
constexpr std::uint32_t kPrefetchAhead = 16;
// Links' hashes come in parts by their top bits: a part's table of a few thousand slots stays in
// the caches, where one table of every link would cost a trip to memory a link.
constexpr unsigned kHashPartBits = 8;

// Marks in the page's plan beside the indexes of nodes.
constexpr std::uint32_t kListStartMark = 0xFFFFFFFE;
constexpr std::uint32_t kListEndMark = 0xFFFFFFFD;
constexpr std::uint32_t kLeftOut = 0xFFFFFFFC;

// A name's character references as the characters they stand for: the user types "A & B" for
// the export's "A &amp; B".
std::string WithoutReferences(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '&') {
      out += text[i];
      continue;
    }
    const std::size_t semicolon = text.find(';', i);
    if (semicolon == std::string_view::npos || semicolon - i > 10) {
      out += '&';
      continue;
    }
    const std::string_view name = text.substr(i + 1, semicolon - i - 1);
    char32_t cp = 0;
    if (name == "amp") {
      cp = '&';
    } else if (name == "lt") {
      cp = '<';
    } else if (name == "gt") {
      cp = '>';
    } else if (name == "quot") {
      cp = '"';
    } else if (name == "apos") {
      cp = '\'';
    } else if (name.size() >= 2 && name[0] == '#') {
      const bool hex = name[1] == 'x' || name[1] == 'X';
      for (std::size_t k = hex ? 2 : 1; k < name.size() && cp <= 0x10FFFF; ++k) {
        const char c = name[k];
        int digit = -1;
        if (c >= '0' && c <= '9') digit = c - '0';
        if (hex && c >= 'a' && c <= 'f') digit = c - 'a' + 10;
        if (hex && c >= 'A' && c <= 'F') digit = c - 'A' + 10;
        if (digit < 0) {
          cp = 0;
          break;
        }
        cp = cp * (hex ? 16 : 10) + static_cast<char32_t>(digit);
      }
      if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
    }
    if (cp == 0) {
      out += '&';
      continue;
    }
    AppendUtf8(out, cp);
    i = semicolon;
  }
  return out;
}

}  // namespace

BookmarkChoice::BookmarkChoice(const ChoiceOptions& options)
    : folder_paths_(options.folders),
      exclude_paths_(options.excludes),
      no_duplicates_(options.no_duplicates) {
  for (const std::string& path : options.folders) folders_.push_back(ParseFolderPath(path));
  for (const std::string& path : options.excludes) excludes_.push_back(ParseFolderPath(path));
}

void BookmarkChoice::Head(std::string_view declared_charset) {
  if (!exports_.empty()) exports_.back().end = static_cast<std::uint32_t>(nodes_.size());
  // An index of 16 bits keeps an item in 32 bytes; no command line names that many files.
  if (exports_.size() > std::numeric_limits<std::uint16_t>::max()) throw EOutOfMemory();
  Export e;
  e.begin = e.end = static_cast<std::uint32_t>(nodes_.size());
  e.declared_charset = std::string(declared_charset);
  e.encoding = TextEncodingFor(CharsetFromName(declared_charset).value_or(PageCharset::kUtf8));
  exports_.push_back(std::move(e));
  open_lists_.clear();
}

void BookmarkChoice::Item(const BookmarkItem& item) {
  if (exports_.empty()) Head({});
  // The plan's marks sit at the top of the index range; an index must never reach them.
  if (nodes_.size() >= kLeftOut - 1) throw EOutOfMemory();
  const auto index = static_cast<std::uint32_t>(nodes_.size());
  std::string_view text = item.text;
  std::string_view href = item.href;
  // A text of 4 GB or more is no name or address; held in 32 bits, it would be cut short.
  constexpr std::uint64_t kLongest = std::numeric_limits<std::uint32_t>::max();
  if (std::uint64_t{text.size()} > kLongest || std::uint64_t{href.size()} > kLongest)
    throw EOutOfMemory();
  if (item.text_copied) text = copies_.emplace_back(text);
  if (item.href_copied) href = copies_.emplace_back(href);
  if (item.kind == BookmarkKind::kListStart) {
    // The list of the folder just before it (and its description).
    std::uint32_t owner = index;
    if (owner > exports_.back().begin && Kind(nodes_[owner - 1]) == BookmarkKind::kDescription)
      --owner;
    if (owner > exports_.back().begin && Kind(nodes_[owner - 1]) == BookmarkKind::kFolder &&
        nodes_[owner - 1].jump == kNone)
      nodes_[owner - 1].jump = index;
    open_lists_.push_back(index);
  } else if (item.kind == BookmarkKind::kListEnd && !open_lists_.empty()) {
    nodes_[open_lists_.back()].jump = index;
    open_lists_.pop_back();
  }
  const std::uint32_t jump = no_duplicates_ && item.kind == BookmarkKind::kLink
                                 ? static_cast<std::uint32_t>(AddressHash(href) >> 32)
                                 : kNone;
  const Node& n =
      nodes_.emplace_back(text, href, jump, item.kind, item.has_href, item.text_copied,
                          item.href_copied, static_cast<std::uint16_t>(exports_.size() - 1));
  Export& e = exports_.back();
  if (const char* first = FirstByte(n)) {
    if (reinterpret_cast<std::uintptr_t>(first) < reinterpret_cast<std::uintptr_t>(e.last_first))
      e.in_order = false;
    e.last_first = first;
  }
  e.end = index + 1;
}

void BookmarkChoice::Reserve(std::size_t items) { nodes_.reserve(nodes_.size() + items); }

// Links whose address another shares are told the first of them (in the exports' order); the
// others need no look as the page is laid out. Per part of the hashes: first a table of the hashes
// alone, noting each link whose hash came before beside the link it came with; then the noted
// pairs' addresses compared, each asked for ahead (they lie far apart in the exports). Two
// addresses of one hash that differ are rare: such a link is put in the table after all, its
// address compared with each of that hash.
void BookmarkChoice::GroupAddresses() {
  // The links' hashes in parts by their top bits, each part in the exports' order: counted, then
  // put in place.
  constexpr std::size_t kParts = std::size_t{1} << kHashPartBits;
  const auto has_address = [](const Node& n) {
    return Kind(n) == BookmarkKind::kLink && n.has_href && n.href_size != 0;
  };
  std::array<std::size_t, kParts + 1> starts{};
  for (const Node& n : nodes_) {
    if (has_address(n)) ++starts[(n.jump >> (32 - kHashPartBits)) + 1];
  }
  for (std::size_t p = 1; p <= kParts; ++p) starts[p] += starts[p - 1];
  std::vector<std::uint64_t, BigAllocator<std::uint64_t>> hashes(starts[kParts]);
  {
    std::array<std::size_t, kParts> at;
    std::copy(starts.begin(), starts.end() - 1, at.begin());
    for (std::uint32_t k = 0; k < nodes_.size(); ++k) {
      const Node& n = nodes_[k];
      if (has_address(n))
        hashes[at[n.jump >> (32 - kHashPartBits)]++] = std::uint64_t{n.jump} << 32 | k;
    }
  }
  std::vector<std::uint64_t> table;
  std::vector<std::pair<std::uint32_t, std::uint32_t>> pairs;  // a link, a link of its hash before
  const auto href = [this](std::uint32_t k) { return Href(nodes_[k]); };
  for (std::size_t p = 0; p < kParts; ++p) {
    const std::span<const std::uint64_t> part(hashes.data() + starts[p], starts[p + 1] - starts[p]);
    std::size_t size = 16;
    while (size < part.size() * 2) size *= 2;
    table.assign(size, 0);
    pairs.clear();
    const std::size_t mask = size - 1;
    for (const std::uint64_t entry : part) {
      const auto hash = static_cast<std::uint32_t>(entry >> 32);
      for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
        if (table[i] == 0) {
          table[i] = entry + 1;  // the index one up: no slot of a link is 0
          break;
        }
        if (table[i] >> 32 == hash) {
          pairs.emplace_back(static_cast<std::uint32_t>(entry),
                             static_cast<std::uint32_t>(table[i]) - 1);
          break;
        }
      }
    }
    for (std::size_t q = 0; q < pairs.size(); ++q) {
      if (q + kPrefetchAhead < pairs.size()) {
        __builtin_prefetch(&nodes_[pairs[q + kPrefetchAhead].first]);
        __builtin_prefetch(&nodes_[pairs[q + kPrefetchAhead].second]);
      }
      if (q + kPrefetchAhead / 2 < pairs.size()) {
        __builtin_prefetch(nodes_[pairs[q + kPrefetchAhead / 2].first].href);
        __builtin_prefetch(nodes_[pairs[q + kPrefetchAhead / 2].second].href);
      }
      const auto [link, before] = pairs[q];
      std::uint32_t first = kNone;
      if (SameAddress(href(before), href(link))) {
        first = before;
      } else {
        const auto hash = static_cast<std::uint32_t>(AddressHash(href(link)) >> 32);
        for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
          if (table[i] == 0) {
            table[i] = (std::uint64_t{hash} << 32 | link) + 1;
            break;
          }
          const auto k = static_cast<std::uint32_t>(table[i]) - 1;
          if (table[i] >> 32 == hash && SameAddress(href(k), href(link))) {
            first = k;
            break;
          }
        }
      }
      if (first == kNone) continue;
      nodes_[first].shared_address = nodes_[link].shared_address = true;
      nodes_[first].jump = nodes_[link].jump = first;
    }
  }
}

void BookmarkChoice::SetEncoding(std::size_t index, TextEncoding encoding) {
  exports_.at(index).encoding = encoding;
}

void BookmarkChoice::SetLoadedBytes(std::size_t index, std::string_view bytes) {
  Export& e = exports_.at(index);
  e.loaded_begin = bytes.data();
  e.loaded_end = bytes.data() + bytes.size();
}

const char* BookmarkChoice::FirstByte(const Node& n) {
  const char* first = nullptr;
  if (!n.text_copied && n.text_size != 0) first = n.text;
  if (!n.href_copied && n.href_size != 0 && (!first || n.href < first)) first = n.href;
  return first;
}

std::string BookmarkChoice::FolderName(std::uint32_t folder) const {
  std::string name;
  AppendNameOf(folder, name);
  return name;
}

void BookmarkChoice::AppendNameOf(std::uint32_t folder, std::string& out) const {
  const Node& n = nodes_[folder];
  const std::size_t begin = out.size();
  AppendDecoded(out, Text(n), exports_[n.export_index].encoding);
  if (out.find('&', begin) == std::string::npos) return;
  const std::string name = WithoutReferences(std::string_view(out).substr(begin));
  out.replace(begin, std::string::npos, name);
}

std::vector<BookmarkChoice::Source> BookmarkChoice::TopSources() const {
  std::vector<Source> sources;
  for (const Export& e : exports_) sources.push_back({e.begin, e.end, true});
  return sources;
}

// The folders at a PATH in every export, in order; with the same name twice among siblings,
// both.
std::vector<std::uint32_t> BookmarkChoice::FindFolders(
    const std::vector<std::string>& names) const {
  std::vector<Source> level = TopSources();
  std::vector<std::uint32_t> found;
  for (const std::string& name : names) {
    found.clear();
    for (const Source& s : level) {
      for (std::uint32_t i = s.begin; i < s.end; ++i) {
        const Node& n = nodes_[i];
        // A list of no folder is no level of names: its folders are its list's.
        if (Kind(n) == BookmarkKind::kFolder) {
          if (FolderName(i) == name) found.push_back(i);
          if (n.jump != kNone) i = nodes_[n.jump].jump;
        }
      }
    }
    level.clear();
    for (const std::uint32_t folder : found) {
      const std::uint32_t list = nodes_[folder].jump;
      if (list != kNone) level.push_back({list + 1, nodes_[list].jump, false});
    }
  }
  return found;
}

std::vector<std::string> BookmarkChoice::TopLevelFolders() const {
  std::vector<std::string> paths;
  for (const FolderListEntry& f : FolderList()) {
    if (f.depth != 0) continue;
    bool seen = false;
    for (const std::string& p : paths) seen = seen || p == f.path;
    if (!seen) paths.push_back(f.path);
  }
  return paths;
}

std::optional<std::string> BookmarkChoice::ChosenTitle() const {
  if (folders_.size() != 1) return std::nullopt;
  return folders_.front().back();
}

std::vector<FolderListEntry> BookmarkChoice::FolderList() const {
  std::vector<FolderListEntry> list;
  // Per open list: the folder that owns it in `list`, or kNone.
  std::vector<std::uint32_t> owners;
  std::vector<std::string> paths;          // the PATH of each open folder list
  std::uint32_t last_folder = kNone;       // in `list`
  std::uint32_t last_folder_node = kNone;  // in `nodes_`
  for (const Export& e : exports_) {
    owners.clear();
    paths.clear();
    for (std::uint32_t i = e.begin; i < e.end; ++i) {
      const Node& n = nodes_[i];
      switch (Kind(n)) {
        case BookmarkKind::kFolder: {
          FolderListEntry f;
          f.depth = paths.size();
          f.path = paths.empty() ? std::string() : paths.back();
          AppendFolderName(f.path, FolderName(i), paths.empty());
          last_folder = static_cast<std::uint32_t>(list.size());
          last_folder_node = i;
          list.push_back(std::move(f));
          break;
        }
        case BookmarkKind::kListStart: {
          const bool owned = last_folder != kNone && nodes_[last_folder_node].jump == i;
          owners.push_back(owned ? last_folder : kNone);
          if (owned) paths.push_back(list[last_folder].path);
          last_folder = kNone;
          break;
        }
        case BookmarkKind::kListEnd:
          if (!owners.empty()) {
            const std::uint32_t owner = owners.back();
            owners.pop_back();
            if (owner != kNone) {
              paths.pop_back();
              // The links below go up to the folder that holds this one.
              for (auto it = owners.rbegin(); it != owners.rend(); ++it) {
                if (*it != kNone) {
                  list[*it].links += list[owner].links;
                  break;
                }
              }
            }
          }
          break;
        case BookmarkKind::kLink:
          for (auto it = owners.rbegin(); it != owners.rend(); ++it) {
            if (*it != kNone) {
              ++list[*it].own_links;
              ++list[*it].links;
              break;
            }
          }
          last_folder = kNone;
          break;
        case BookmarkKind::kSeparator:
          last_folder = kNone;
          break;
        case BookmarkKind::kDescription:
          break;
      }
    }
  }
  return list;
}

// Lays out the page as a plan: node indexes in the page's order, with marks for the lists it
// opens itself, built level by level on a stack of its own (an export may nest deeper than a
// thread's stack would).
class BookmarkChoice::Planner {
 public:
  explicit Planner(const BookmarkChoice& choice) : choice_(choice), nodes_(choice.nodes_) {}

  BookmarkChoice::Plan Make(std::vector<Source> top, ChoiceCounts& counts) {
    counts_ = &counts;
    plan_.reserve(nodes_.size() + 2);
    if (choice_.no_duplicates_) seen_.assign(nodes_.size(), false);
    plan_.push_back(kListStartMark);
    Push(std::move(top), kNone);
    while (!frames_.empty()) Step();
    return std::move(plan_);
  }

 private:
  struct Frame {
    std::vector<Source> sources;
    std::size_t source = 0;
    std::uint32_t at = 0;
    std::size_t start = 0;           // where the level's folder (or list) begins in the plan
    std::size_t list_mark = 0;       // where its list begins
    std::uint32_t list_end = kNone;  // the node closing a list of no folder, else a mark
    bool had_entries = false;
    std::size_t left_out = 0;
    // The level's entries on the page, and those of them that are no separator. A separator
    // stays only between two entries that stay once anything of the level is left out: the
    // separators that go then are known as they come, without a list of every entry.
    std::size_t entries = 0;
    std::size_t non_separators = 0;
    bool entry_before = false;
    std::size_t pending_separator = SIZE_MAX;
    std::vector<std::size_t> dangling_separators;
    // With --no-duplicates, the level's folders that share their name with another: per folder,
    // its group; each group lists its folders, the first first, until the first has taken them.
    std::unordered_map<std::uint32_t, std::uint32_t> group_of;
    std::vector<std::vector<std::uint32_t>> groups;
  };

  std::uint32_t EntryEnd(std::uint32_t i) const {
    const Node& n = nodes_[i];
    std::uint32_t end = i + 1;
    if ((Kind(n) == BookmarkKind::kFolder || Kind(n) == BookmarkKind::kLink) && HasDescription(i))
      ++end;
    if (Kind(n) == BookmarkKind::kFolder && n.jump != kNone) end = nodes_[n.jump].jump + 1;
    if (Kind(n) == BookmarkKind::kListStart) end = n.jump + 1;
    return end;
  }

  static void AddEntry(Frame& f, std::size_t position, bool separator) {
    ++f.entries;
    if (!separator) {
      ++f.non_separators;
      f.entry_before = true;
      f.pending_separator = SIZE_MAX;
    } else if (!f.entry_before || f.pending_separator != SIZE_MAX) {
      f.dangling_separators.push_back(position);
    } else {
      f.pending_separator = position;
    }
  }

  // The folders of a level with the same name as another, grouped: names are taken only on
  // levels of two folders or more, each once.
  void GroupByName(Frame& f) {
    std::vector<std::uint32_t> folders;
    for (const Source& s : f.sources) {
      for (std::uint32_t i = s.begin; i < s.end;) {
        const Node& n = nodes_[i];
        if (Kind(n) == BookmarkKind::kFolder && !n.excluded) {
          // The names lie far apart in the export, long out of the caches: asked for now, they
          // are at hand once the level's folders are known.
          __builtin_prefetch(n.text);
          folders.push_back(i);
        }
        if (s.top && (Kind(n) == BookmarkKind::kListStart || Kind(n) == BookmarkKind::kListEnd))
          ++i;
        else
          i = EntryEnd(i);
      }
    }
    if (folders.size() < 2) return;
    // The names one after another in one buffer: a string of its own for each would cost an
    // allocation a folder.
    std::string names;
    std::vector<std::size_t> ends;
    ends.reserve(folders.size());
    for (const std::uint32_t folder : folders) {
      choice_.AppendNameOf(folder, names);
      ends.push_back(names.size());
    }
    std::vector<std::pair<std::string_view, std::uint32_t>> named;
    named.reserve(folders.size());
    for (std::size_t k = 0; k < folders.size(); ++k) {
      const std::size_t begin = k == 0 ? 0 : ends[k - 1];
      named.emplace_back(std::string_view(names).substr(begin, ends[k] - begin), folders[k]);
    }
    // Stable: the folders of one name stay in the page's order, the first first.
    std::stable_sort(named.begin(), named.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (std::size_t k = 0; k < named.size();) {
      std::size_t run = k + 1;
      while (run < named.size() && named[run].first == named[k].first) ++run;
      if (run - k > 1) {
        const auto group = static_cast<std::uint32_t>(f.groups.size());
        std::vector<std::uint32_t>& members = f.groups.emplace_back();
        for (std::size_t m = k; m < run; ++m) {
          members.push_back(named[m].second);
          f.group_of.emplace(named[m].second, group);
        }
      }
      k = run;
    }
  }

  void Push(std::vector<Source> sources, std::uint32_t list_end) {
    Frame f;
    f.start = f.list_mark = plan_.size() - 1;
    f.list_end = list_end;
    f.sources = std::move(sources);
    if (!f.sources.empty()) f.at = f.sources.front().begin;
    if (choice_.no_duplicates_) GroupByName(f);
    frames_.push_back(std::move(f));
  }

  // Handles the next entry of the top frame, or ends it.
  void Step() {
    Frame& f = frames_.back();
    while (f.source < f.sources.size() && f.at >= f.sources[f.source].end) {
      if (++f.source < f.sources.size()) f.at = f.sources[f.source].begin;
    }
    if (f.source == f.sources.size()) {
      End();
      return;
    }
    const bool top = f.sources[f.source].top;
    const std::uint32_t i = f.at;
    const Node& n = nodes_[i];
    if (top && (Kind(n) == BookmarkKind::kListStart || Kind(n) == BookmarkKind::kListEnd)) {
      ++f.at;  // the lists of an export's top are the page's one list
      return;
    }
    f.at = EntryEnd(i);
    f.had_entries = true;
    const std::size_t position = plan_.size();
    switch (Kind(n)) {
      case BookmarkKind::kLink:
        // Was its address on the page already? A link whose address no other shares can only
        // come again itself, where two chosen folders hold one another.
        if (choice_.no_duplicates_ && n.has_href && n.href_size != 0) {
          const std::uint32_t group = n.shared_address ? n.jump : i;
          if (seen_[group]) {
            ++counts_->links_left_out;
            ++f.left_out;
            return;
          }
          seen_[group] = true;
        }
        plan_.push_back(i);
        if (f.at == i + 2) plan_.push_back(i + 1);
        AddEntry(f, position, false);
        return;
      case BookmarkKind::kSeparator:
        plan_.push_back(i);
        AddEntry(f, position, true);
        return;
      case BookmarkKind::kDescription:
        plan_.push_back(i);
        AddEntry(f, position, false);
        return;
      case BookmarkKind::kListStart:
      case BookmarkKind::kListEnd:
        if (Kind(n) == BookmarkKind::kListEnd) return;  // cannot be: lists pair up
        plan_.push_back(i);
        Push({{i + 1, n.jump, false}}, n.jump);
        frames_.back().start = position;
        return;
      case BookmarkKind::kFolder:
        break;
    }
    if (n.excluded) return;
    std::vector<Source> lists;
    const auto add_list = [&](std::uint32_t folder) {
      const std::uint32_t list = nodes_[folder].jump;
      if (list != kNone) lists.push_back({list + 1, nodes_[list].jump, false});
    };
    const auto group = f.group_of.find(i);
    if (group == f.group_of.end()) {
      add_list(i);
    } else {
      std::vector<std::uint32_t>& members = f.groups[group->second];
      if (members.front() != i) {
        ++f.left_out;  // joined into the first of its name, already on the page
        return;
      }
      for (const std::uint32_t m : members) add_list(m);
      counts_->folders_joined += members.size() - 1;
      members = {i};  // the later ones still find the first
    }
    plan_.push_back(i);
    if (HasDescription(i)) plan_.push_back(i + 1);
    if (lists.empty()) {
      AddEntry(f, position, false);
      return;
    }
    plan_.push_back(kListStartMark);
    Push(std::move(lists), kNone);
    frames_.back().start = position;
  }

  bool HasDescription(std::uint32_t i) const {
    return i + 1 < nodes_.size() && Kind(nodes_[i + 1]) == BookmarkKind::kDescription &&
           nodes_[i + 1].export_index == nodes_[i].export_index;
  }

  // Ends the top frame's level: its dangling separators and, left empty, its list or the level
  // itself.
  void End() {
    Frame f = std::move(frames_.back());
    frames_.pop_back();
    std::size_t kept = f.entries;
    if (choice_.no_duplicates_ && f.left_out != 0) {
      for (const std::size_t position : f.dangling_separators) plan_[position] = kLeftOut;
      if (f.pending_separator != SIZE_MAX) plan_[f.pending_separator] = kLeftOut;
      kept = f.non_separators;
    }
    const bool top = frames_.empty();
    if (kept == 0) {
      if (top) {
        plan_.clear();
      } else if (choice_.no_duplicates_ && f.had_entries) {
        plan_.resize(f.start);  // left empty: the folder (or list) goes too
        ++frames_.back().left_out;
      } else {
        plan_.resize(f.list_mark);  // nothing under it on the page: a folder without a list
        if (f.list_end == kNone) AddEntry(frames_.back(), f.start, false);
      }
      return;
    }
    plan_.push_back(f.list_end == kNone ? kListEndMark : f.list_end);
    if (!top) AddEntry(frames_.back(), f.start, false);
  }

  const BookmarkChoice& choice_;
  const Nodes& nodes_;
  std::vector<Frame> frames_;
  BookmarkChoice::Plan plan_;
  // With --no-duplicates, per link: whether its group (a link whose address no other shares is a
  // group of its own) is on the page.
  std::vector<bool> seen_;
  ChoiceCounts* counts_ = nullptr;
};

// Gives the loaded exports back to the system as the plan is delivered, like the plain
// conversion gives its export back as it writes the page: at every step of the plan the lowest
// node still to come is known (a minimum over the plan's rest, kept per block of it), and every
// byte its export's later items need lies at or after that node's first byte.
class BookmarkChoice::Release {
 public:
  static constexpr std::size_t kBlock = 1024;

  Release(const BookmarkChoice& choice, const Plan& plan) : choice_(choice) {
    for (const Export& e : choice.exports_) told_ = told_ || e.loaded_begin != nullptr;
    if (!told_) return;
    lowest_.assign((plan.size() + kBlock - 1) / kBlock + 1, kNone);
    std::uint32_t lowest = kNone;
    for (std::size_t p = plan.size(); p-- > 0;) {
      if (plan[p] < kLeftOut) lowest = std::min(lowest, plan[p]);
      if (p % kBlock == 0) lowest_[p / kBlock] = lowest;
    }
    released_to_.resize(choice.exports_.size());
    for (std::size_t e = 0; e < choice.exports_.size(); ++e)
      released_to_[e] = choice.exports_[e].loaded_begin;
  }

  // Before the plan's `p`th entry is delivered.
  void Before(std::size_t p) {
    if (!told_ || p % kBlock != 0) return;
    const std::uint32_t lowest = lowest_[p / kBlock];
    const std::vector<Export>& exports = choice_.exports_;
    // The exports before the lowest node's are of no more use.
    while (next_ < exports.size() && (lowest == kNone || exports[next_].end <= lowest)) {
      ReleaseTo(next_, exports[next_].loaded_end);
      ++next_;
    }
    if (next_ == exports.size() || !exports[next_].in_order) return;
    // The node itself may have no text of the export's (a list's start): the next that has does.
    const std::uint32_t stop = std::min(exports[next_].end, lowest + std::uint32_t{kBlock});
    for (std::uint32_t i = lowest; i < stop; ++i) {
      if (const char* first = FirstByte(choice_.nodes_[i])) {
        const auto at = reinterpret_cast<std::uintptr_t>(released_to_[next_]);
        const auto to = reinterpret_cast<std::uintptr_t>(first);
        if (at != 0 && to > at && to - at >= kStep) ReleaseTo(next_, first);
        return;
      }
    }
  }

  // What is left of every export once all is delivered.
  void Finish() {
    if (!told_) return;
    for (; next_ < choice_.exports_.size(); ++next_)
      ReleaseTo(next_, choice_.exports_[next_].loaded_end);
  }

 private:
  // Offering every few megabytes spares the system calls; the pages are large anyway.
  static constexpr std::uintptr_t kStep = std::uintptr_t{8} << 20;

  void ReleaseTo(std::size_t e, const char* to) {
    const Export& x = choice_.exports_[e];
    const auto from = reinterpret_cast<std::uintptr_t>(released_to_[e]);
    const auto until = reinterpret_cast<std::uintptr_t>(to);
    // Only the export's own bytes: a first byte elsewhere (a text held apart) gives none back.
    if (from == 0 || until <= from || until > reinterpret_cast<std::uintptr_t>(x.loaded_end))
      return;
    DiscardPages(const_cast<char*>(x.loaded_begin), const_cast<char*>(to));
    released_to_[e] = to;
  }

  const BookmarkChoice& choice_;
  bool told_ = false;
  std::vector<std::uint32_t> lowest_;     // per block of the plan: its rest's lowest node
  std::vector<const char*> released_to_;  // per export: nullptr where not told
  std::size_t next_ = 0;                  // the first export not given back whole
};

void BookmarkChoice::CheckPaths() const {
  for (std::size_t k = 0; k < folders_.size(); ++k) {
    if (FindFolders(folders_[k]).empty()) throw ENoSuchFolder(folder_paths_[k], TopLevelFolders());
  }
  for (std::size_t k = 0; k < excludes_.size(); ++k) {
    if (FindFolders(excludes_[k]).empty())
      throw ENoSuchFolder(exclude_paths_[k], TopLevelFolders());
  }
}

ChoiceCounts BookmarkChoice::Deliver(BookmarkSink& page, bool to_utf8) {
  std::vector<std::vector<std::uint32_t>> chosen;
  for (std::size_t k = 0; k < folders_.size(); ++k) {
    chosen.push_back(FindFolders(folders_[k]));
    if (chosen.back().empty()) throw ENoSuchFolder(folder_paths_[k], TopLevelFolders());
  }
  for (std::size_t k = 0; k < excludes_.size(); ++k) {
    const std::vector<std::uint32_t> found = FindFolders(excludes_[k]);
    if (found.empty()) throw ENoSuchFolder(exclude_paths_[k], TopLevelFolders());
    for (const std::uint32_t folder : found) nodes_[folder].excluded = true;
  }

  std::vector<Source> top;
  if (folders_.empty()) {
    top = TopSources();
  } else if (folders_.size() == 1) {
    for (const std::uint32_t folder : chosen.front()) {
      const std::uint32_t list = nodes_[folder].jump;
      if (list != kNone) top.push_back({list + 1, nodes_[list].jump, false});
    }
  } else {
    for (const auto& found : chosen) {
      for (const std::uint32_t folder : found) {
        const Node& n = nodes_[folder];
        std::uint32_t end = folder + 1;
        if (end < nodes_.size() && Kind(nodes_[end]) == BookmarkKind::kDescription) ++end;
        if (n.jump != kNone) end = nodes_[n.jump].jump + 1;
        top.push_back({folder, end, false});
      }
    }
  }

  if (no_duplicates_) GroupAddresses();
  ChoiceCounts counts;
  const Plan plan = Planner(*this).Make(std::move(top), counts);

  page.Head(to_utf8            ? std::string_view("UTF-8")
            : exports_.empty() ? std::string_view()
                               : std::string_view(exports_.front().declared_charset));
  Release release(*this, plan);
  std::string text, href;
  for (std::size_t p = 0; p < plan.size(); ++p) {
    release.Before(p);
    // The texts lie far apart in the exports, long out of the caches: each costs a trip to
    // memory unless asked for ahead.
    if (p + kPrefetchAhead < plan.size() && plan[p + kPrefetchAhead] < kLeftOut) {
      const Node& ahead = nodes_[plan[p + kPrefetchAhead]];
      __builtin_prefetch(ahead.text);
      __builtin_prefetch(ahead.href);
    }
    const std::uint32_t k = plan[p];
    BookmarkItem item{};
    if (k == kLeftOut) continue;
    if (k == kListStartMark || k == kListEndMark) {
      item.kind = k == kListStartMark ? BookmarkKind::kListStart : BookmarkKind::kListEnd;
      page.Item(item);
      continue;
    }
    const Node& n = nodes_[k];
    item.kind = Kind(n);
    item.has_href = n.has_href;
    item.text = Text(n);
    item.href = Href(n);
    if (to_utf8) {
      const TextEncoding encoding = exports_[n.export_index].encoding;
      text.clear();
      href.clear();
      AppendDecoded(text, item.text, encoding);
      AppendDecoded(href, item.href, encoding);
      item.text = text;
      item.href = href;
      item.text_copied = item.href_copied = true;
    }
    page.Item(item);
  }
  release.Finish();
  return counts;
}

}  // namespace slimmk
