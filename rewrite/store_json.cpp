#include "rewrite/store_json.h"

#include <rapidjson/error/error.h>
#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "classlib/exceptions.h"
#include "rewrite/page_encoding.h"

namespace slimmk {

namespace {

using Reason = EBookmarkStoreError::Reason;

// The iterative parser keeps its open values on the heap: no nesting in the file can overflow
// the program's stack, and a handler that says no stops it at once.
constexpr unsigned kParseFlags = rapidjson::kParseIterativeFlag;

std::string_view View(const char* text, rapidjson::SizeType length) { return {text, length}; }

// Looks no further into the outermost object than its first key that tells the stores apart.
class StoreSniffer : public rapidjson::BaseReaderHandler<rapidjson::UTF8<>, StoreSniffer> {
 public:
  bool Default() { return depth_ > 0; }
  bool StartObject() {
    ++depth_;
    return true;
  }
  bool EndObject(rapidjson::SizeType) { return --depth_ > 0; }
  bool StartArray() {
    ++depth_;
    return depth_ > 1;
  }
  bool EndArray(rapidjson::SizeType) {
    --depth_;
    return true;
  }
  bool Key(const char* text, rapidjson::SizeType length, bool) {
    if (depth_ != 1) return true;
    const std::string_view key = View(text, length);
    if (key == "roots") {
      found_ = StoreJson::kChromium;
      return false;
    }
    if (key == "guid" || key == "root" || key == "children") {
      found_ = StoreJson::kFirefox;
      return false;
    }
    return true;
  }

  std::optional<StoreJson> found() const { return found_; }

 private:
  int depth_ = 0;
  std::optional<StoreJson> found_;
};

// What the first reading learns of a folder whose entries may come before its name.
struct FolderFacts {
  std::string name;
  std::string root_id;  // Firefox: the root's GUID or "root" name
};

enum class NodeKind { kUnknown, kLink, kFolder, kSeparator };

enum class Expect {
  kIgnore,  // the value of a field not used: passed over, nested values and all
  kRoots,   // Chromium's "roots" object
  kRoot,    // a root in "roots"
  kChildren,
  kName,
  kAddress,
  kType,
  kTypeCode,
  kRootId,
};

enum class FrameKind { kTop, kRoots, kNode, kChildren };

struct Frame {
  FrameKind kind = FrameKind::kTop;
  bool root = false;      // a root, or the entries of one
  bool places = false;    // Firefox's outermost folder, or its entries (the roots)
  bool left_out = false;  // in Firefox's tags root: nothing of it is handed over
  bool has_children = false;
  bool has_name = false;
  bool has_address = false;
  bool list_started = false;  // entries: their list has been handed over
  NodeKind kind_by_type = NodeKind::kUnknown;
  std::size_t folder = 0;  // a node with entries: its place in the facts
  std::string name;
  std::string address;
  std::string root_id;
};

class StoreReader : public rapidjson::BaseReaderHandler<rapidjson::UTF8<>, StoreReader> {
 public:
  // With `sink` null, only gathers the facts of the folders.
  // With `once`, hands the items over without facts, and stops where a folder's name is not
  // known by its entries.
  StoreReader(StoreJson kind, const StoreNaming& naming, std::vector<FolderFacts>& facts,
              BookmarkSink* sink, bool once = false)
      : firefox_(kind == StoreJson::kFirefox),
        once_(once),
        naming_(naming),
        facts_(facts),
        sink_(sink) {}

  bool NeedsFacts() const { return needs_facts_; }

  std::optional<Reason> failure() const { return failure_; }
  bool Complete() const { return complete_; }

  bool StartObject() {
    if (!Deeper()) return false;
    if (skip_ > 0) {
      ++skip_;
      return true;
    }
    if (depth_ == 1) {
      Frame& frame = Push(firefox_ ? FrameKind::kNode : FrameKind::kTop);
      frame.places = firefox_;
      return true;
    }
    const Expect expect = Take();
    const Frame& top = frames_[depth_ - 2];
    if (top.kind == FrameKind::kChildren) {
      const bool root = top.places, left_out = top.left_out;
      Frame& frame = Push(FrameKind::kNode);
      frame.root = root;
      frame.left_out = left_out;
      return true;
    }
    switch (expect) {
      case Expect::kIgnore:
        skip_ = 1;
        return true;
      case Expect::kRoots:
        Push(FrameKind::kRoots);
        return true;
      case Expect::kRoot: {
        Frame& frame = Push(FrameKind::kNode);
        frame.root = true;
        frame.root_id = root_key_;
        return true;
      }
      default:
        return WrongShape();
    }
  }

  bool EndObject(rapidjson::SizeType) {
    --depth_;
    if (skip_ > 0) {
      --skip_;
      return true;
    }
    Frame& frame = frames_[depth_];
    if (frame.kind == FrameKind::kTop) {
      if (!seen_roots_) return WrongShape();
      complete_ = true;
    } else if (frame.kind == FrameKind::kNode) {
      if (frame.places) {
        if (!frame.has_children) return WrongShape();
        complete_ = true;
      } else if (frame.has_children) {
        if (!sink_) facts_[frame.folder] = {std::move(frame.name), std::move(frame.root_id)};
      } else if (sink_ && !frame.root && !frame.left_out) {
        EndOfEntry(frame);
      }
    }
    return true;
  }

  bool StartArray() {
    if (!Deeper()) return false;
    if (skip_ > 0) {
      ++skip_;
      return true;
    }
    if (depth_ == 1) return WrongShape();
    const Expect expect = Take();
    if (expect == Expect::kIgnore && frames_[depth_ - 2].kind != FrameKind::kChildren) {
      skip_ = 1;
      return true;
    }
    if (expect != Expect::kChildren) return WrongShape();
    Frame& node = frames_[depth_ - 2];
    node.has_children = true;
    node.folder = folders_++;
    if (!sink_) {
      facts_.emplace_back();
    } else if (once_) {
      if (!node.places && !node.has_name && !(node.root && KnownRoot(node))) {
        needs_facts_ = true;
        return false;
      }
    } else {
      const FolderFacts& facts = facts_[node.folder];
      if (!node.has_name) node.name = facts.name;
      if (node.root_id.empty()) node.root_id = facts.root_id;
    }
    bool left_out = node.left_out;
    std::string heading;
    if (node.root) {
      heading = RootName(node, left_out);
    } else if (sink_ && !node.places && !left_out) {
      StartList(depth_ - 3);
      Hand(BookmarkKind::kFolder, node.name);
    }
    const bool root = node.root, places = node.places;
    Frame& children = Push(FrameKind::kChildren);
    children.root = root;
    children.places = places;
    children.left_out = left_out;
    children.name = std::move(heading);
    return true;
  }

  bool EndArray(rapidjson::SizeType) {
    --depth_;
    if (skip_ > 0) {
      --skip_;
      return true;
    }
    const Frame& frame = frames_[depth_];
    if (frame.list_started && sink_) Hand(BookmarkKind::kListEnd);
    return true;
  }

  bool Key(const char* text, rapidjson::SizeType length, bool) {
    if (skip_ > 0) return true;
    const std::string_view key = View(text, length);
    const Frame& frame = frames_[depth_ - 1];
    expect_ = Expect::kIgnore;
    if (frame.kind == FrameKind::kTop) {
      if (key == "roots") expect_ = Expect::kRoots;
    } else if (frame.kind == FrameKind::kRoots) {
      root_key_.assign(key);
      expect_ = Expect::kRoot;
    } else if (key == "children") {
      expect_ = Expect::kChildren;
    } else if (key == (firefox_ ? "title" : "name")) {
      expect_ = Expect::kName;
    } else if (key == (firefox_ ? "uri" : "url")) {
      expect_ = Expect::kAddress;
    } else if (key == "type") {
      expect_ = Expect::kType;
    } else if (firefox_ && key == "typeCode") {
      expect_ = Expect::kTypeCode;
    } else if (firefox_ && (key == "guid" || key == "root")) {
      expect_ = frame.root ? Expect::kRootId : Expect::kIgnore;
    }
    return true;
  }

  bool String(const char* text, rapidjson::SizeType length, bool) {
    if (skip_ > 0) return true;
    if (depth_ == 0) return WrongShape();
    Frame& frame = frames_[depth_ - 1];
    if (frame.kind == FrameKind::kChildren) return WrongShape();
    const std::string_view value = View(text, length);
    switch (Take()) {
      case Expect::kIgnore:
      case Expect::kRoot:  // a field among the roots (old versions kept one there)
        return true;
      case Expect::kName:
        frame.name.assign(value);
        frame.has_name = true;
        return true;
      case Expect::kAddress:
        frame.address.assign(value);
        frame.has_address = true;
        return true;
      case Expect::kType:
        frame.kind_by_type = KindByType(value);
        return true;
      case Expect::kRootId:
        // A root's "root" name tells it as well as its GUID; the GUID is kept when both come.
        if (frame.root_id.empty() || FindFirefoxRoot(frame.root_id) == FirefoxRoot::kUnknown) {
          frame.root_id.assign(value);
        }
        return true;
      default:
        return WrongShape();
    }
  }

  bool Null() { return Scalar(true, 0); }
  bool Bool(bool) { return Scalar(false, 0); }
  bool Int(int value) { return Scalar(false, value); }
  bool Uint(unsigned value) { return Scalar(false, static_cast<std::int64_t>(value)); }
  bool Int64(std::int64_t value) { return Scalar(false, value); }
  bool Uint64(std::uint64_t) { return Scalar(false, 0); }
  bool Double(double) { return Scalar(false, 0); }
  bool RawNumber(const char*, rapidjson::SizeType, bool) { return Scalar(false, 0); }

 private:
  bool Deeper() {
    if (++depth_ > kDeepestStoreNesting) {
      failure_ = Reason::kTooDeep;
      return false;
    }
    return true;
  }
  bool WrongShape() {
    failure_ = Reason::kWrongShape;
    return false;
  }
  Expect Take() { return std::exchange(expect_, Expect::kIgnore); }

  Frame& Push(FrameKind kind) {
    // Frames are kept for reuse: their strings keep their room from entry to entry.
    if (frames_.size() < static_cast<std::size_t>(depth_)) frames_.emplace_back();
    Frame& frame = frames_[depth_ - 1];
    frame.kind = kind;
    frame.root = frame.places = frame.left_out = false;
    frame.has_children = frame.has_name = frame.has_address = frame.list_started = false;
    frame.kind_by_type = NodeKind::kUnknown;
    frame.name.clear();
    frame.address.clear();
    frame.root_id.clear();
    if (kind == FrameKind::kRoots) seen_roots_ = true;
    return frame;
  }

  bool Scalar(bool null, std::int64_t number) {
    if (skip_ > 0) return true;
    if (depth_ == 0) return WrongShape();
    Frame& frame = frames_[depth_ - 1];
    if (frame.kind == FrameKind::kChildren) return WrongShape();
    switch (Take()) {
      case Expect::kIgnore:
      case Expect::kRoot:
        return true;
      case Expect::kTypeCode:
        if (frame.kind_by_type == NodeKind::kUnknown) {
          frame.kind_by_type = number == 1   ? NodeKind::kLink
                               : number == 2 ? NodeKind::kFolder
                               : number == 3 ? NodeKind::kSeparator
                                             : NodeKind::kUnknown;
        }
        return true;
      case Expect::kName:
      case Expect::kAddress:
        // A field left empty is as good as absent; a number or a truth is not a name.
        return null || WrongShape();
      case Expect::kType:
      case Expect::kRootId:
        return null || WrongShape();
      default:
        return WrongShape();
    }
  }

  NodeKind KindByType(std::string_view type) const {
    if (firefox_) {
      if (type == "text/x-moz-place") return NodeKind::kLink;
      if (type == "text/x-moz-place-container") return NodeKind::kFolder;
      if (type == "text/x-moz-place-separator") return NodeKind::kSeparator;
      return NodeKind::kUnknown;
    }
    if (type == "url") return NodeKind::kLink;
    if (type == "folder") return NodeKind::kFolder;
    return NodeKind::kUnknown;
  }

  bool KnownRoot(const Frame& node) const {
    return firefox_ ? FindFirefoxRoot(node.root_id) != FirefoxRoot::kUnknown
                    : !ChromiumRootName(node.root_id, naming_).empty();
  }

  std::string RootName(const Frame& node, bool& left_out) const {
    std::string_view known;
    if (firefox_) {
      const FirefoxRoot root = FindFirefoxRoot(node.root_id);
      if (root == FirefoxRoot::kTags) left_out = true;
      known = FirefoxRootName(root, naming_.language);
    } else {
      known = ChromiumRootName(node.root_id, naming_);
    }
    if (!known.empty()) return std::string(known);
    return node.name.empty() ? node.root_id : node.name;
  }

  // Makes sure the entries at frames_[index] have their list (and, for a root, its heading)
  // handed over before one of them is.
  void StartList(int index) {
    Frame& entries = frames_[index];
    if (entries.places || entries.list_started) return;
    if (entries.root) Hand(BookmarkKind::kFolder, entries.name);
    Hand(BookmarkKind::kListStart);
    entries.list_started = true;
  }

  // A node without entries of its own, at its end: a link, a separator or an empty folder.
  void EndOfEntry(const Frame& node) {
    NodeKind kind = node.kind_by_type;
    if (kind == NodeKind::kUnknown && node.has_address) kind = NodeKind::kLink;
    if (kind == NodeKind::kUnknown) return;
    StartList(depth_ - 1);
    switch (kind) {
      case NodeKind::kLink:
        Hand(BookmarkKind::kLink, node.name, node.address, node.has_address);
        break;
      case NodeKind::kFolder:
        Hand(BookmarkKind::kFolder, node.name);
        break;
      case NodeKind::kSeparator:
        Hand(BookmarkKind::kSeparator);
        break;
      case NodeKind::kUnknown:
        break;
    }
  }

  void Hand(BookmarkKind kind, std::string_view text = {}, std::string_view address = {},
            bool has_address = false) {
    BookmarkItem item{};
    item.kind = kind;
    item.text = AsPageText(text, text_);
    item.text_copied = true;
    if (has_address) {
      item.has_href = true;
      item.href = AsPageText(address, address_);
      item.href_copied = true;
    }
    sink_->Item(item);
  }

  // The page keeps character references as the export writes them: a "&" of the store's text
  // is a character of its own.
  static std::string_view AsPageText(std::string_view text, std::string& scratch) {
    if (text.find('&') == std::string_view::npos) return text;
    scratch.clear();
    for (const char c : text) {
      if (c == '&') {
        scratch += "&amp;";
      } else {
        scratch += c;
      }
    }
    return scratch;
  }

  bool firefox_;
  bool once_;
  bool needs_facts_ = false;
  const StoreNaming& naming_;
  std::vector<FolderFacts>& facts_;
  BookmarkSink* sink_;
  std::vector<Frame> frames_;
  int depth_ = 0;
  int skip_ = 0;
  Expect expect_ = Expect::kIgnore;
  std::string root_key_;
  std::size_t folders_ = 0;
  bool seen_roots_ = false;
  bool complete_ = false;
  std::optional<Reason> failure_;
  std::string text_;
  std::string address_;
};

// Reads the whole JSON once with `reader`, throwing what went wrong; false where the reader
// stopped for want of the facts of the folders.
bool Parse(std::string_view bytes, StoreReader& reader) {
  rapidjson::MemoryStream stream(bytes.data(), bytes.size());
  rapidjson::Reader parser;
  const rapidjson::ParseResult result = parser.Parse<kParseFlags>(stream, reader);
  if (!result.IsError()) {
    if (!reader.Complete()) throw EBookmarkStoreError(Reason::kWrongShape);
    return true;
  }
  if (reader.NeedsFacts()) return false;
  if (reader.failure()) throw EBookmarkStoreError(*reader.failure());
  // Cut short: the parser wanted more where the bytes (and any blanks after them) ended.
  std::size_t end = bytes.size();
  while (end > 0 && (bytes[end - 1] == ' ' || bytes[end - 1] == '\n' || bytes[end - 1] == '\r' ||
                     bytes[end - 1] == '\t')) {
    --end;
  }
  if (result.Offset() >= end && result.Code() != rapidjson::kParseErrorDocumentRootNotSingular) {
    throw EBookmarkStoreError(Reason::kCutShort);
  }
  throw EBookmarkStoreError(Reason::kWrongShape);
}

}  // namespace

std::optional<StoreJson> FindStoreJson(std::string_view bytes) {
  std::size_t at = StartsWithUtf8Bom(bytes) ? 3 : 0;
  while (at < bytes.size() &&
         (bytes[at] == ' ' || bytes[at] == '\n' || bytes[at] == '\r' || bytes[at] == '\t')) {
    ++at;
  }
  if (at >= bytes.size() || bytes[at] != '{') return std::nullopt;
  bytes.remove_prefix(at);
  rapidjson::MemoryStream stream(bytes.data(), bytes.size());
  StoreSniffer sniffer;
  rapidjson::Reader parser;
  parser.Parse<kParseFlags>(stream, sniffer);
  return sniffer.found();
}

void ReadStoreJson(StoreJson kind, std::string_view bytes, const StoreNaming& naming,
                   BookmarkSink& sink) {
  if (StartsWithUtf8Bom(bytes)) bytes.remove_prefix(3);
  std::vector<FolderFacts> facts;
  {
    StoreReader gather(kind, naming, facts, nullptr);
    Parse(bytes, gather);
  }
  sink.Head("UTF-8");
  StoreReader reader(kind, naming, facts, &sink);
  Parse(bytes, reader);
}

bool ReadStoreJsonOnce(StoreJson kind, std::string_view bytes, const StoreNaming& naming,
                       BookmarkSink& sink) {
  if (StartsWithUtf8Bom(bytes)) bytes.remove_prefix(3);
  std::vector<FolderFacts> none;
  sink.Head("UTF-8");
  StoreReader reader(kind, naming, none, &sink, true);
  return Parse(bytes, reader);
}

}  // namespace slimmk
