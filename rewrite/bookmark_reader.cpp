#include "rewrite/bookmark_reader.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <functional>
#include <iterator>
#include <string>

#include "rewrite/ascii.h"
#include "rewrite/byte_scan.h"

namespace slimmk {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

std::string_view Trim(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

// A tag's name, lowered, "/" first for a closing tag, packed into two words: a tag is told by
// two comparisons, not a string's. All zero for a comment, a declaration or a processing
// instruction.
struct TagName {
  std::uint64_t words[2] = {0, 0};
  bool operator==(const TagName&) const = default;
  bool empty() const { return words[0] == 0 && words[1] == 0; }
};

constexpr std::size_t kLongestName = sizeof(TagName::words);

constexpr TagName Name(std::string_view lowered) {
  TagName name;
  for (std::size_t i = 0; i < lowered.size(); ++i) {
    name.words[i / 8] |= std::uint64_t{static_cast<unsigned char>(lowered[i])} << (8 * (i % 8));
  }
  return name;
}

// Longer than any name the reader knows, or holding a NUL: equal to none of them.
constexpr TagName kLongName = {{~std::uint64_t{0}, ~std::uint64_t{0}}};

constexpr TagName kDl = Name("dl"), kEndDl = Name("/dl"), kDt = Name("dt"), kEndDt = Name("/dt"),
                  kDd = Name("dd"), kEndDd = Name("/dd"), kHr = Name("hr"), kH3 = Name("h3"),
                  kEndH3 = Name("/h3"), kA = Name("a"), kEndA = Name("/a"), kP = Name("p"),
                  kTitle = Name("title"), kEndTitle = Name("/title"), kH1 = Name("h1"),
                  kEndH1 = Name("/h1"), kMeta = Name("meta");

// As in a browser the name runs to a blank, "/" or ">": "<a$b" is no link.
TagName ReadTagName(std::string_view tag) {
  std::size_t i = 1;
  TagName name;
  std::size_t length = 0;
  if (i < tag.size() && tag[i] == '/') {
    name.words[0] = '/';
    length = 1;
    ++i;
  }
  if (i >= tag.size() || !IsAsciiAlpha(tag[i])) return TagName();
  for (; i < tag.size() && !IsBlank(tag[i]) && tag[i] != '/' && tag[i] != '>'; ++i, ++length) {
    // A NUL would read as the padding of a shorter name.
    if (length == kLongestName || tag[i] == '\0') return kLongName;
    name.words[length / 8] |= std::uint64_t{static_cast<unsigned char>(AsciiLower(tag[i]))}
                              << (8 * (length % 8));
  }
  return name;
}

// The end tag of an element.
TagName EndOf(TagName name) {
  if (name == kLongName) return kLongName;
  TagName end;
  end.words[0] = (name.words[0] << 8) | '/';
  end.words[1] = (name.words[1] << 8) | (name.words[0] >> 56);
  return end;
}

// Elements whose content a browser does not show as text (or keeps out of the page's text):
// inside a name or a description, what they hold is left out with them.
bool HidesItsContent(TagName name) {
  static constexpr TagName kHiding[] = {Name("script"),    Name("style"),    Name("template"),
                                        Name("textarea"),  Name("xmp"),      Name("iframe"),
                                        Name("noembed"),   Name("noframes"), Name("noscript"),
                                        Name("plaintext"), Name("select"),   Name("object")};
  return std::find(std::begin(kHiding), std::end(kHiding), name) != std::end(kHiding);
}

// The value of attribute `wanted` in a tag, without its quotes; found says whether it is there.
std::string_view AttributeValue(std::string_view tag, std::string_view wanted, bool* found) {
  *found = false;
  std::size_t i = 1;
  while (i < tag.size() && !IsBlank(tag[i]) && tag[i] != '>') ++i;  // the tag's name
  while (i < tag.size()) {
    while (i < tag.size() && (IsBlank(tag[i]) || tag[i] == '/')) ++i;
    if (i >= tag.size() || tag[i] == '>') break;
    const std::size_t name_start = i;
    while (i < tag.size() && !IsBlank(tag[i]) && tag[i] != '=' && tag[i] != '>') ++i;
    const std::string_view name = tag.substr(name_start, i - name_start);
    std::size_t j = i;
    while (j < tag.size() && IsBlank(tag[j])) ++j;
    std::string_view value;
    if (j < tag.size() && tag[j] == '=') {
      ++j;
      while (j < tag.size() && IsBlank(tag[j])) ++j;
      if (j < tag.size() && (tag[j] == '"' || tag[j] == '\'')) {
        const char quote = tag[j];
        const std::size_t close = tag.find(quote, j + 1);  // an ICON's kilobytes at once
        const std::size_t end = close == std::string_view::npos ? tag.size() : close;
        value = tag.substr(j + 1, end - j - 1);
        i = close == std::string_view::npos ? tag.size() : close + 1;
      } else {
        const std::size_t start = j;
        while (j < tag.size() && !IsBlank(tag[j]) && tag[j] != '>') ++j;
        value = tag.substr(start, j - start);
        i = j;
      }
    }
    if (EqualNoCase(name, wanted)) {
      *found = true;
      return value;
    }
  }
  return {};
}

// "charset=NAME" anywhere in a META tag, as both the old and the new form write it.
std::string DeclaredCharset(std::string_view tag) {
  const std::size_t at = FindNoCase(tag, "charset");
  if (at == std::string_view::npos) return {};
  std::size_t i = at + 7;
  while (i < tag.size() && IsBlank(tag[i])) ++i;
  if (i >= tag.size() || tag[i] != '=') return {};
  ++i;
  while (i < tag.size() && (IsBlank(tag[i]) || tag[i] == '"' || tag[i] == '\'')) ++i;
  std::string name;
  while (i < tag.size() && !IsBlank(tag[i]) && tag[i] != '"' && tag[i] != '\'' && tag[i] != ';' &&
         tag[i] != '>' && tag[i] != '/') {
    name += tag[i++];
  }
  return name;
}

class ItemBuilder {
 public:
  explicit ItemBuilder(BookmarkSink& sink) : sink_(sink) {}

  void Text(std::string_view text, bool stable) {
    if (collect_ == Collect::kNone || collect_ == Collect::kSkip || text.empty()) return;
    if (!hidden_until_.empty()) return;
    if (!has_text_) {
      has_text_ = true;
      copied_ = !stable;
      if (copied_) {
        joined_.assign(text);
        text_ = joined_;
      } else {
        text_ = text;
      }
    } else if (!copied_ && !pending_break_ && stable &&
               text_.data() + text_.size() == text.data()) {
      text_ = std::string_view(text_.data(), text_.size() + text.size());
    } else {
      if (!copied_) {
        joined_.assign(text_);
        copied_ = true;
      }
      if (pending_break_) joined_ += '\n';
      joined_ += text;
      text_ = joined_;
    }
    pending_break_ = false;
  }

  void LineBreak() {
    if (has_text_) pending_break_ = true;
  }

  void Tag(std::string_view tag, bool stable) {
    const TagName name = ReadTagName(tag);
    if (name.empty()) return;  // comments, <!DOCTYPE ...>, <?...?>
    if (!hidden_until_.empty()) {
      // Hidden content ends at its own end tag, or at the next tag that makes the export's
      // structure: an element left open must not take the entries after it.
      if (name == hidden_until_) {
        hidden_until_ = TagName();
        return;
      }
      if (!MakesStructure(name)) return;
      hidden_until_ = TagName();
    }
    if (name == kDl) {
      Finish();
      ++unopened_;  // given its start once an entry comes into it
      ++depth_;
      in_body_ = true;
    } else if (name == kEndDl) {
      Finish();
      if (depth_ > 0) {
        CloseList();
        --depth_;
      }
    } else if (name == kDt || name == kEndDt || name == kEndDd) {
      Finish();
    } else if (name == kDd) {
      Start(Collect::kDescription);
    } else if (name == kHr) {
      Finish();
      Add(BookmarkKind::kSeparator);
      in_body_ = true;
    } else if (name == kH3) {
      Start(Collect::kFolder);
    } else if (name == kA) {
      Start(Collect::kLink);
      href_ = AttributeValue(tag, "href", &has_href_);
      href_copied_ = !stable && has_href_;
      if (href_copied_) {
        href_copy_.assign(href_);
        href_ = href_copy_;
      }
    } else if ((name == kEndH3 && collect_ == Collect::kFolder) ||
               (name == kEndA && collect_ == Collect::kLink) ||
               (name == kP && collect_ == Collect::kDescription)) {
      Finish();
    } else if (name == kTitle || name == kH1) {
      Start(Collect::kSkip);
    } else if (name == kEndTitle || name == kEndH1) {
      if (collect_ == Collect::kSkip) collect_ = Collect::kNone;
    } else if (name == kMeta) {
      if (!in_body_ && declared_charset_.empty()) declared_charset_ = DeclaredCharset(tag);
    } else if (collect_ != Collect::kNone && collect_ != Collect::kSkip && HidesItsContent(name)) {
      hidden_until_ = EndOf(name);
    }
    // Any other markup inside a name or a description (<b>, <br>, <img>) is left out, its text
    // kept: the page shows what a browser shows of it, and no element of the export's own.
  }

  void End() {
    Finish();
    for (; depth_ > 0; --depth_) CloseList();
    GiveHead();
  }

 private:
  enum class Collect { kNone, kFolder, kLink, kDescription, kSkip };

  static bool MakesStructure(TagName name) {
    return name == kDl || name == kEndDl || name == kDt || name == kEndDt || name == kDd ||
           name == kEndDd || name == kHr || name == kH3 || name == kEndH3 || name == kA ||
           name == kEndA || name == kTitle || name == kH1;
  }

  // Nothing of the head is read once the body has begun, which it has by the first item.
  void GiveHead() {
    if (head_given_) return;
    head_given_ = true;
    sink_.Head(declared_charset_);
  }

  // Lists without entries, and entries that show nothing (a link with neither an address nor
  // a name, a description without text), are markup that makes no entry: they make no item,
  // so that no flood of such markup makes a page many times the export.
  void Add(BookmarkKind kind, std::string_view text = {}, bool text_copied = false,
           std::string_view href = {}, bool has_href = false, bool href_copied = false) {
    GiveHead();
    for (; unopened_ > 0; --unopened_)
      sink_.Item(BookmarkItem{BookmarkKind::kListStart, false, false, false, {}, {}});
    sink_.Item(BookmarkItem{kind, text_copied, href_copied, has_href, text, href});
  }

  void CloseList() {
    if (unopened_ > 0) {
      --unopened_;
    } else {
      GiveHead();
      sink_.Item(BookmarkItem{BookmarkKind::kListEnd, false, false, false, {}, {}});
    }
  }

  void Start(Collect collect) {
    Finish();
    collect_ = collect;
    if (collect != Collect::kSkip) in_body_ = true;
  }

  void Finish() {
    const std::string_view text = has_text_ ? Trim(text_) : std::string_view();
    switch (collect_) {
      case Collect::kFolder:
        Add(BookmarkKind::kFolder, text, copied_);
        break;
      case Collect::kLink:
        if (has_href_ || !text.empty()) {
          Add(BookmarkKind::kLink, text, copied_, href_, has_href_, href_copied_);
        } else {
          sink_.LeftOut();
        }
        break;
      case Collect::kDescription:
        if (!text.empty()) {
          Add(BookmarkKind::kDescription, text, copied_);
        } else {
          sink_.LeftOut();
        }
        break;
      case Collect::kNone:
      case Collect::kSkip:
        break;
    }
    collect_ = Collect::kNone;
    has_text_ = false;
    copied_ = false;
    pending_break_ = false;
    hidden_until_ = TagName();
    text_ = {};
    href_ = {};
    has_href_ = false;
    href_copied_ = false;
  }

  BookmarkSink& sink_;
  std::string declared_charset_;
  bool head_given_ = false;
  Collect collect_ = Collect::kNone;
  std::string_view text_;
  bool has_text_ = false;
  bool copied_ = false;  // text_ is joined_
  bool pending_break_ = false;
  // A text over lines, and an address whose tag ran over lines: one buffer each, reused from
  // entry to entry, as an item is handed over before the next is read.
  std::string joined_;
  std::string href_copy_;
  TagName hidden_until_;  // the end tag of an element whose content is not text
  std::string_view href_;
  bool has_href_ = false;
  bool href_copied_ = false;
  int depth_ = 0;
  int unopened_ = 0;  // the innermost lists that no entry has come into yet
  bool in_body_ = false;
};

// What a byte is to the markup of a tag outside its quoted values: most bytes of a tag's names
// and values are kPlain and are passed over as a run.
enum ByteClass : unsigned char { kPlain, kBlank, kTagEnd, kTagOpen, kEquals, kQuote };

constexpr std::array<unsigned char, 256> kByteClasses = [] {
  std::array<unsigned char, 256> classes{};
  for (char c : {' ', '\t', '\n', '\r', '\f'}) classes[static_cast<unsigned char>(c)] = kBlank;
  classes['>'] = kTagEnd;
  classes['<'] = kTagOpen;
  classes['='] = kEquals;
  classes['"'] = kQuote;
  classes['\''] = kQuote;
  return classes;
}();

unsigned char ClassOf(char c) { return kByteClasses[static_cast<unsigned char>(c)]; }

// The first of `Bytes` in data[from, size), or `size`: sixteen bytes at a time, without the call
// that memchr costs on the short values most tags hold (a date, an address).
template <char... Bytes>
std::size_t FindByte(const char* data, std::size_t from, std::size_t size) {
  for (; from + Block16::kSize <= size; from += Block16::kSize) {
    if (const std::uint32_t hits = Block16(data + from).Matches<Bytes...>()) {
      return from + static_cast<std::size_t>(std::countr_zero(hits));
    }
  }
  while (from < size && ((data[from] != Bytes) && ...)) ++from;
  return from;
}

// Where the run of kPlain bytes from `from` on ends.
std::size_t PlainRunEnd(const char* data, std::size_t from, std::size_t size) {
  return FindByte<' ', '\t', '\n', '\r', '\f', '>', '<', '=', '"', '\''>(data, from, size);
}

bool OpensTag(std::string_view line, std::size_t at) {
  if (at + 1 >= line.size()) return false;
  const char c = line[at + 1];
  return IsAsciiAlpha(c) || c == '/' || c == '!' || c == '?';
}

// Finds where tags end, line by line, remembering across lines whether it is inside a quoted
// value or a comment. Comments and declarations end where a browser ends them, so that no text
// of the export is read as markup that a browser reads as text, or the other way round.
class TagScanner {
 public:
  void Begin(std::string_view opening) {
    comment_ = opening.starts_with("<!--");
    // "<!x>", "<?x>" and "</ x>": a browser ends them at the first ">", quotes or not.
    bogus_ = !comment_ && opening.size() > 1 &&
             (opening[1] == '!' || opening[1] == '?' ||
              (opening[1] == '/' && (opening.size() < 3 || !IsAsciiAlpha(opening[2]))));
    quote_ = 0;
    unquoted_ = false;
    last_ = 0;
    // The opening's own dashes count: "<!-->" and "<!--->" are whole (empty) comments, as a
    // browser reads them.
    dashes_ = comment_ ? 2 : 0;
    bang_ = false;
    fresh_ = true;
  }

  // A quote left open at the end of a line ends there: a value cut short would otherwise run
  // on over the rest of the file and every entry in it. So does a value without quotes.
  void NextLine() {
    quote_ = 0;
    unquoted_ = false;
  }

  // The position of the tag's closing ">" in `text` from `from` on, or of the "<" of a tag that
  // begins before it (which ends this one), or npos.
  std::size_t FindEnd(std::string_view text, std::size_t from) {
    if (comment_) {
      for (std::size_t i = from; i < text.size(); ++i) {
        const char c = text[i];
        // "-->" ends a comment, and so does "--!>"; the "!" right after "<!--" does not.
        if (c == '>' && (dashes_ >= 2 || bang_)) return i;
        bang_ = c == '!' && dashes_ >= 2 && !fresh_;
        dashes_ = c == '-' ? dashes_ + 1 : 0;
        fresh_ = false;
      }
    } else if (bogus_) {
      if (from < text.size()) {
        if (const void* close = std::memchr(text.data() + from, '>', text.size() - from)) {
          return static_cast<std::size_t>(static_cast<const char*>(close) - text.data());
        }
      }
    } else if (const std::size_t end = FindMarkupEnd(text, from); end != std::string_view::npos) {
      return end;
    }
    dashes_ = 0;  // a line break between dashes
    bang_ = false;
    fresh_ = false;
    return std::string_view::npos;
  }

 private:
  // The same for a tag that is neither a comment nor bogus. The state is kept in locals while
  // the bytes are read (a char member could be any byte of the text to the compiler), and
  // stored only when the tag runs on past the text.
  std::size_t FindMarkupEnd(std::string_view text, std::size_t from) {
    const char* const data = text.data();
    const std::size_t size = text.size();
    char quote = quote_;
    bool unquoted = unquoted_;
    char last = last_;
    std::size_t i = from;
    while (i < size) {
      if (quote) {
        // A value is skipped at once, not byte by byte: an ICON's data address is kilobytes.
        const std::size_t close =
            quote == '"' ? FindByte<'"'>(data, i, size) : FindByte<'\''>(data, i, size);
        if (close == size) {
          last = data[size - 1];
          break;
        }
        i = close + 1;
        last = quote;
        quote = 0;
        continue;
      }
      const char c = data[i];
      const unsigned char byte_class = ClassOf(c);
      if (byte_class == kBlank) {
        // A value without quotes runs to a blank: an "=" inside it (an address's query)
        // begins no value of its own.
        unquoted = false;
        ++i;
        continue;
      }
      if (byte_class == kPlain) {
        // A run of such bytes changes no more than its first and its last would.
        const std::size_t end = PlainRunEnd(data, i + 1, size);
        if (unquoted) {
          i = end;
          continue;
        }
        if (last == '=') {
          unquoted = true;
          last = c;
          i = end;
          continue;
        }
        // NAME="VALUE", most of what a tag holds, read in one step: branches that depend on
        // each byte's kind cost more than the bytes.
        if (end + 1 < size && data[end] == '=' && data[end + 1] == '"') {
          const std::size_t close = FindByte<'"'>(data, end + 2, size);
          if (close < size) {
            last = '"';
            i = close + 1;
            continue;
          }
        }
        last = data[end - 1];
        i = end;
        continue;
      }
      if (byte_class == kTagEnd || (byte_class == kTagOpen && OpensTag(text, i))) return i;
      // A quote opens a value only right after "=": an apostrophe in an unquoted address or in
      // a stray word does not swallow the rest of the file.
      if (byte_class == kQuote && !unquoted && last == '=') {
        quote = c;
        last = c;
        ++i;
        continue;
      }
      // "=", a quote that opens nothing, a "<" that opens no tag.
      if (!unquoted) {
        if (last == '=') unquoted = true;
        last = c;
      }
      ++i;
    }
    quote_ = quote;
    unquoted_ = unquoted;
    last_ = last;
    return std::string_view::npos;
  }

  bool comment_ = false;
  bool bogus_ = false;
  char quote_ = 0;
  bool unquoted_ = false;
  char last_ = 0;
  int dashes_ = 0;
  bool bang_ = false;   // "--!" was the last of the comment
  bool fresh_ = false;  // nothing of the comment read yet after its "<!--"
};

// Reads the lines that next_line(line) hands out one by one, until it gives false.
template <class NextLine>
void ReadLines(NextLine next_line, BookmarkSink& sink) {
  ItemBuilder builder(sink);
  TagScanner scanner;
  bool in_tag = false;
  std::string pending;  // a tag that has not ended on its line

  std::string_view line;
  for (bool first = true; next_line(line); first = false) {
    if (first && line.starts_with("\xEF\xBB\xBF")) line.remove_prefix(3);
    std::size_t pos = 0;
    if (in_tag) {
      pending += '\n';
      scanner.NextLine();
      const std::size_t end = scanner.FindEnd(line, 0);
      if (end == std::string_view::npos) {
        pending += line;
        continue;
      }
      const bool closed = line[end] == '>';
      pending += line.substr(0, closed ? end + 1 : end);
      builder.Tag(pending, false);
      in_tag = false;
      pos = closed ? end + 1 : end;
    } else if (!first) {
      builder.LineBreak();
    }
    while (pos < line.size()) {
      std::size_t lt = FindByte<'<'>(line.data(), pos, line.size());
      while (lt < line.size() && !OpensTag(line, lt)) {
        lt = FindByte<'<'>(line.data(), lt + 1, line.size());
      }
      if (lt == line.size()) {
        builder.Text(line.substr(pos), true);
        break;
      }
      builder.Text(line.substr(pos, lt - pos), true);
      const std::string_view opening = line.substr(lt);
      scanner.Begin(opening);
      const std::size_t end = scanner.FindEnd(line, lt + (opening.starts_with("<!--") ? 4 : 1));
      if (end == std::string_view::npos) {
        pending.assign(opening);
        in_tag = true;
        break;
      }
      const bool closed = line[end] == '>';
      builder.Tag(line.substr(lt, closed ? end - lt + 1 : end - lt), true);
      pos = closed ? end + 1 : end;
    }
  }
  // A tag cut off by the end of the file still counts: a link is kept, not lost.
  if (in_tag) builder.Tag(pending, false);
  builder.End();
}

// Where the line from `pos` on ends: at its CR or LF, or at the end of the text. Sixteen bytes
// at a time: a line of an export is some hundred bytes.
std::size_t LineEnd(std::string_view text, std::size_t pos) {
  for (; pos + Block16::kSize <= text.size(); pos += Block16::kSize) {
    if (const std::uint32_t hits = Block16(text.data() + pos).Matches<'\r', '\n'>()) {
      return pos + static_cast<std::size_t>(std::countr_zero(hits));
    }
  }
  while (pos < text.size() && text[pos] != '\r' && text[pos] != '\n') ++pos;
  return pos;
}

}  // namespace

void ReadBookmarks(std::size_t count, const std::function<std::string_view(std::size_t)>& line_at,
                   BookmarkSink& sink) {
  std::size_t next = 0;
  ReadLines(
      [&](std::string_view& line) {
        if (next == count) return false;
        line = line_at(next++);
        return true;
      },
      sink);
}

void ReadBookmarks(std::string_view text, BookmarkSink& sink) {
  std::size_t pos = 0;
  ReadLines(
      [&](std::string_view& line) {
        if (pos >= text.size()) return false;
        const std::size_t end = LineEnd(text, pos);
        line = text.substr(pos, end - pos);
        pos = end + 1;
        if (end < text.size() && text[end] == '\r' && pos < text.size() && text[pos] == '\n') {
          ++pos;
        }
        return true;
      },
      sink);
}

namespace {

// Keeps every item, with a copy of each text the reader hands over only for the moment.
class TreeCollector : public BookmarkSink {
 public:
  explicit TreeCollector(BookmarkTree& tree) : tree_(tree) {}
  void Head(std::string_view declared_charset) override {
    tree_.declared_charset = declared_charset;
  }
  void Item(const BookmarkItem& item) override {
    BookmarkItem kept = item;
    if (item.text_copied) kept.text = tree_.joined.emplace_back(item.text);
    if (item.href_copied) kept.href = tree_.joined.emplace_back(item.href);
    tree_.items.push_back(kept);
  }

 private:
  BookmarkTree& tree_;
};

}  // namespace

BookmarkTree ReadBookmarks(std::size_t count,
                           const std::function<std::string_view(std::size_t)>& line_at) {
  BookmarkTree tree;
  TreeCollector collector(tree);
  ReadBookmarks(count, line_at, collector);
  return tree;
}

BookmarkTree ReadBookmarks(std::span<const std::string_view> lines) {
  return ReadBookmarks(lines.size(), [lines](std::size_t i) { return lines[i]; });
}

BookmarkTree ReadBookmarks(std::string_view text) {
  BookmarkTree tree;
  TreeCollector collector(tree);
  ReadBookmarks(text, collector);
  return tree;
}

}  // namespace slimmk
