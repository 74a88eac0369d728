#include "rewrite/entry_lines.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>

#include "rewrite/ascii.h"
#include "rewrite/byte_scan.h"
#include "rewrite/line_edits.h"
#include "rewrite/line_list.h"

namespace slimmk {

// Where the system's lowering is plain ASCII, the rules, each acting on the first match of its
// needle, are worked out in one pass over the line's bytes, as they stand before any rule has
// changed them, and applied where the line stands. That gives the same positions
// as running them one after the other: the tag rules write only letters inside the tag just
// found, so they neither make nor break a match of another tag, of "ADD_DATE" or
// "FOLDED ADD_DATE" (needles without "<" or ">"), or of a ">".

namespace {

constexpr std::size_t kNone = static_cast<std::size_t>(-1);
constexpr std::string_view kTarget = kTargetAttribute;

// Where each rule's needle first stands in the line as it was loaded, and the line's first two
// ">". Offsets are 0-based.
struct Firsts {
  std::size_t list = kNone;         // "<DL>"
  std::size_t list_end = kNone;     // "</DL>"
  std::size_t entry = kNone;        // "<DT>"
  std::size_t first_gt = kNone;     // ">"
  std::size_t second_gt = kNone;    // ">"
  std::size_t date = kNone;         // "ADD_DATE"
  std::size_t folded_date = kNone;  // "FOLDED ADD_DATE"
};

// What the rules do to one line. Offsets are 0-based.
struct EntryEdits {
  std::size_t list = kNone;      // "<DL>"
  std::size_t list_end = kNone;  // "</DL>"
  std::size_t entry = kNone;     // "<DT>"
  std::size_t cut_from = 0;      // the date cut: bytes cut_from .. cut_from + cut_size - 1
  std::size_t cut_size = 0;
  bool insert_target = false;  // the target attribute goes in at cut_from
  std::size_t new_size = 0;
};

// Sixteen bytes at a time, from the positions of "<", ">" and "_".
Firsts FindFirsts16(const char* line, std::size_t size) {
  Firsts f;
  // Each kind of byte is handled on its own, in order; the kinds do not depend on each other.
  auto on_tag = [&](std::size_t at) {
    const std::size_t rest = size - at;
    if (rest >= 4 && line[at + 3] == '>') {
      const char d = AsciiLower(line[at + 1]), l = AsciiLower(line[at + 2]);
      if (d == 'd' && l == 'l' && f.list == kNone) f.list = at;
      if (d == 'd' && l == 't' && f.entry == kNone) f.entry = at;
    } else if (rest >= 5 && line[at + 1] == '/' && line[at + 4] == '>' && f.list_end == kNone &&
               EqualNoCase({line + at + 2, 2}, "dl")) {
      f.list_end = at;
    }
  };
  auto on_close = [&](std::size_t at) {
    if (f.first_gt == kNone) {
      f.first_gt = at;
    } else if (f.second_gt == kNone) {
      f.second_gt = at;
    }
  };
  auto on_underscore = [&](std::size_t at) {
    if (at >= 3 && size - at >= 5 && EqualNoCase({line + at - 3, 8}, "add_date")) {
      if (f.date == kNone) f.date = at - 3;
      if (at >= 10 && EqualNoCase({line + at - 10, 7}, "folded ")) f.folded_date = at - 10;
    }
  };
  // `keep` masks off lanes outside the line or already seen.
  auto on_block = [&](const Block16& block, std::size_t base, std::uint32_t keep) {
    std::uint32_t tags = block.Matches<'<'>() & keep;
    std::uint32_t closes = block.Matches<'>'>() & keep;
    std::uint32_t underscores = block.Matches<'_'>() & keep;
    for (; closes && f.second_gt == kNone; closes &= closes - 1) {
      on_close(base + static_cast<std::size_t>(std::countr_zero(closes)));
    }
    for (; tags; tags &= tags - 1) {
      on_tag(base + static_cast<std::size_t>(std::countr_zero(tags)));
    }
    for (; underscores && f.folded_date == kNone; underscores &= underscores - 1) {
      on_underscore(base + static_cast<std::size_t>(std::countr_zero(underscores)));
    }
  };
  constexpr std::size_t kBlock = Block16::kSize;
  constexpr std::uint32_t kAll = (1u << kBlock) - 1;
  std::size_t i = 0;
  for (; i + kBlock <= size; i += kBlock) on_block(Block16(line + i), i, kAll);
  if (i < size) {
    if (size >= kBlock) {
      // The line's last sixteen bytes, less those already seen.
      const std::size_t base = size - kBlock;
      on_block(Block16(line + base), base, kAll & ~((1u << (i - base)) - 1));
    } else {
      char padded[kBlock] = {};
      std::memcpy(padded, line, size);
      on_block(Block16(padded), 0, (1u << size) - 1);
    }
  }
  return f;
}

#if SLIMMK_HAS_WIDE_SCAN
// 32 bytes at a time: the same anchors ("<", ">", "_"), each found one checked whole with one
// compare of a word of the line (letters compared with bit 5 set, which makes a capital its
// small letter and no other byte a letter).

constexpr std::size_t kWide = 32;

// The little-endian word of up to eight bytes, as read from memory.
constexpr std::uint64_t Word(std::string_view bytes) {
  std::uint64_t word = 0;
  for (std::size_t i = bytes.size(); i-- > 0;)
    word = word << 8 | static_cast<unsigned char>(bytes[i]);
  return word;
}
// Bit 5 of each letter of `lowered`: what makes its capital the small letter.
constexpr std::uint64_t CaseBits(std::string_view lowered) {
  std::uint64_t bits = 0;
  for (std::size_t i = lowered.size(); i-- > 0;) {
    bits = bits << 8 | (lowered[i] >= 'a' && lowered[i] <= 'z' ? 0x20u : 0u);
  }
  return bits;
}
constexpr std::uint64_t Bytes(std::size_t n) { return n >= 8 ? ~0ull : (1ull << (8 * n)) - 1; }

// Matches `lowered` (up to eight bytes) at the start of `word`, apart from letter case.
template <std::size_t kN>
constexpr bool WordIs(std::uint64_t word, const char (&lowered)[kN]) {
  constexpr std::size_t n = kN - 1;
  return ((word & Bytes(n)) | CaseBits({lowered, n})) == Word({lowered, n});
}

// The lanes of a block where a needle may begin, by the byte it begins with and the bytes
// beside it in the block. A lane whose neighbour lies in another block stays a candidate.
struct Anchors {
  std::uint32_t tags;         // "<" followed by "d", or by "/" and "d"
  std::uint32_t closes;       // ">"
  std::uint32_t underscores;  // "_" between two "d"
};

SLIMMK_WIDE_TARGET inline std::uint32_t LanesOf(__m256i lanes, char byte) {
  return static_cast<std::uint32_t>(
      _mm256_movemask_epi8(_mm256_cmpeq_epi8(lanes, _mm256_set1_epi8(byte))));
}

SLIMMK_WIDE_TARGET inline Anchors AnchorsAt(const char* at) {
  const __m256i lanes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
  // Bit 5 set makes "D" a "d" and no other byte one.
  const std::uint32_t d = LanesOf(_mm256_or_si256(lanes, _mm256_set1_epi8(0x20)), 'd');
  const std::uint32_t slash = LanesOf(lanes, '/');
  constexpr std::uint32_t kLast = 1u << 31, kLastTwo = 3u << 30;
  return {LanesOf(lanes, '<') & ((d >> 1) | ((slash >> 1) & (d >> 2)) | kLastTwo),
          LanesOf(lanes, '>'), LanesOf(lanes, '_') & ((d << 1) | 1u) & ((d >> 1) | kLast)};
}

// Lines of at least kWide bytes.
SLIMMK_WIDE_TARGET Firsts FindFirstsInLongLine(const char* line, std::size_t size) {
  Firsts f;
  // The eight bytes at `at`, or those up to the line's end with zeros behind (no needle holds a
  // zero byte), read without going past the line.
  auto word_at = [&](std::size_t at) {
    std::uint64_t word;
    if (size - at >= 8) {
      std::memcpy(&word, line + at, 8);
    } else {
      std::memcpy(&word, line + size - 8, 8);
      word >>= 8 * (8 - (size - at));
    }
    return word;
  };
  auto on_tag = [&](std::size_t at) {
    const std::uint64_t word = word_at(at);
    if (f.list == kNone && WordIs(word, "<dl>")) f.list = at;
    if (f.entry == kNone && WordIs(word, "<dt>")) f.entry = at;
    if (f.list_end == kNone && WordIs(word, "</dl>")) f.list_end = at;
  };
  auto on_underscore = [&](std::size_t at) {
    if (at < 3 || size - (at - 3) < 8) return;
    const std::size_t from = at - 3;
    if (!WordIs(word_at(from), "add_date")) return;
    if (f.date == kNone) f.date = from;
    if (from >= 7) {
      // The seven bytes before, from a word that ends where they do.
      std::uint64_t before;
      std::memcpy(&before, line + from - 8 + (from == 7), 8);
      if (from != 7) before >>= 8;
      if (WordIs(before, "folded ")) f.folded_date = from - 7;
    }
  };
  // `keep` masks off lanes already seen.
  auto on_block = [&](const Anchors& a, std::size_t base, std::uint32_t keep) {
    std::uint32_t closes = a.closes & keep;
    for (; closes && f.second_gt == kNone; closes &= closes - 1) {
      const std::size_t at = base + static_cast<std::size_t>(std::countr_zero(closes));
      (f.first_gt == kNone ? f.first_gt : f.second_gt) = at;
    }
    for (std::uint32_t tags = a.tags & keep; tags; tags &= tags - 1) {
      on_tag(base + static_cast<std::size_t>(std::countr_zero(tags)));
    }
    for (std::uint32_t unders = a.underscores & keep; unders && f.folded_date == kNone;
         unders &= unders - 1) {
      on_underscore(base + static_cast<std::size_t>(std::countr_zero(unders)));
    }
  };
  // Block by block, the last one ending with the line (less the lanes already seen), so that
  // each kind of anchor is looked at in one place.
  std::size_t base = 0, seen = 0;
  for (;;) {
    on_block(AnchorsAt(line + base), base, ~0u << (seen - base));
    seen = base + kWide;
    if (seen >= size) break;
    base = std::min(seen, size - kWide);
  }
  return f;
}

Firsts FindFirsts32(const char* line, std::size_t size) {
  return size >= kWide ? FindFirstsInLongLine(line, size) : FindFirsts16(line, size);
}
#endif

// The edits that follow from where the needles stand.
EntryEdits PlanEntryLine(const Firsts& f, std::size_t size, bool open_in_new_window,
                         EntryCounts* counts) {
  EntryEdits edits;
  edits.list = f.list;
  edits.list_end = f.list_end;
  edits.entry = f.entry;
  // A folder heading's dates go without the target attribute; only without one is the line
  // taken for a link.
  const bool folder = f.folded_date != kNone;
  const std::size_t needle = folder ? f.folded_date : f.date;
  edits.new_size = size;
  if (needle == kNone) return edits;
  ++(folder ? counts->folders : counts->links);

  // The cut runs from the byte before the needle up to the ">" behind the line's first ">",
  // that is the line's second ">", or to the end of the line. Nothing is cut when the needle
  // begins the line or that ">" stands before it.
  const std::size_t close = (f.first_gt != kNone && f.second_gt != kNone) ? f.second_gt : size;
  if (needle >= 1 && close >= needle) {
    edits.cut_from = needle - 1;
    edits.cut_size = close - needle + 1;
  } else {
    edits.cut_from = needle >= 1 ? needle - 1 : 0;
  }
  edits.insert_target = !folder && open_in_new_window;
  edits.new_size = size - edits.cut_size + (edits.insert_target ? kTarget.size() : 0);
  return edits;
}

void ApplyTagLetters(char* line, const EntryEdits& edits) {
  if (edits.list != kNone) line[edits.list + 1] = 'U';
  if (edits.list_end != kNone) line[edits.list_end + 2] = 'U';
  if (edits.entry != kNone) {
    line[edits.entry + 1] = 'L';
    line[edits.entry + 2] = 'I';
  }
}

// memmove for `to` before `from`, inline: the tail that a cut moves is mostly a title and its
// end tag, a call of its own for every line of the export.
inline void MoveDown(char* to, const char* from, std::size_t n) {
  if (n < 8) {
    for (std::size_t i = 0; i < n; ++i) to[i] = from[i];
    return;
  }
  if (n > 64) {
    std::memmove(to, from, n);
    return;
  }
  // Word by word from the front, which reads each word before anything is written over it;
  // the last word, which may overlap the one before, is read first.
  std::uint64_t last;
  std::memcpy(&last, from + n - 8, 8);
  for (std::size_t i = 0; i + 8 < n; i += 8) {
    std::uint64_t word;
    std::memcpy(&word, from + i, 8);
    std::memcpy(to + i, &word, 8);
  }
  std::memcpy(to + n - 8, &last, 8);
}

// The cut and the target attribute, where the line stands; only when it does not grow.
void ApplyCutInPlace(char* line, std::size_t size, const EntryEdits& edits) {
  if (edits.cut_size == 0 && !edits.insert_target) return;
  const std::size_t tail = edits.cut_from + edits.cut_size;
  const std::size_t added = edits.insert_target ? kTarget.size() : 0;
  MoveDown(line + edits.cut_from + added, line + tail, size - tail);
  if (added) std::memcpy(line + edits.cut_from, kTarget.data(), added);
}

// The same into a new text, for a line that grows.
std::string WithCut(std::string_view line, const EntryEdits& edits) {
  std::string out;
  out.reserve(edits.new_size);
  out.append(line.substr(0, edits.cut_from));
  if (edits.insert_target) out.append(kTarget);
  out.append(line.substr(edits.cut_from + edits.cut_size));
  return out;
}

void CutDates(std::string& line, std::ptrdiff_t r) {
  const std::ptrdiff_t g = Pos(">", line);
  const auto length = static_cast<std::ptrdiff_t>(line.size());
  std::ptrdiff_t e = length + 1;
  if (g + 1 <= length) {
    const std::size_t at = line.find('>', static_cast<std::size_t>(g));
    if (at != std::string::npos) e = static_cast<std::ptrdiff_t>(at) + 1;
  }
  DeleteChars(line, r - 1, e - r + 1);
}

using FindFirsts = Firsts (*)(const char* line, std::size_t size);

// Calls run.operator()<finder>() with the finder of the scan in use.
template <class Run>
decltype(auto) WithCurrentFinder(Run run) {
#if SLIMMK_HAS_WIDE_SCAN
  if (CurrentScan() == ScanWidth::kAvx2) return run.template operator()<FindFirsts32>();
#endif
  return run.template operator()<FindFirsts16>();
}

// The one-pass rules on a line's bytes, edited where they stand. Gives the line's new length
// when it shrank or kept its length; a line that grows (a target attribute longer than the
// cut) is left for the caller in `grown`, which is otherwise left empty.
template <FindFirsts kFind>
std::size_t RewriteBytes(std::span<char> line, bool open_in_new_window, std::string* grown,
                         EntryCounts* counts) {
  const EntryEdits edits =
      PlanEntryLine(kFind(line.data(), line.size()), line.size(), open_in_new_window, counts);
  ApplyTagLetters(line.data(), edits);
  if (edits.new_size <= line.size()) {
    ApplyCutInPlace(line.data(), line.size(), edits);
    return edits.new_size;
  }
  *grown = WithCut(std::string_view(line.data(), line.size()), edits);
  return grown->size();
}

template <FindFirsts kFind>
EntryCounts RewriteStoredLines(TStringList& document, bool open_in_new_window) {
  const std::ptrdiff_t count = document.Count();
  std::string grown;
  EntryCounts counts;
  for (std::ptrdiff_t i = 0; i < count; ++i) {
    const std::size_t size =
        RewriteBytes<kFind>(document.LineBytes(i), open_in_new_window, &grown, &counts);
    if (grown.empty()) {
      document.ShortenLine(i, size);
    } else {
      document.Put(i, grown);
      grown.clear();
    }
  }
  return counts;
}

}  // namespace

// The rules as they are written, one after the other, each finding its needle in lowered
// copies of the line.
void RewriteEntryLineByEachRule(std::string& line, bool open_in_new_window, EntryCounts* counts) {
  if (std::ptrdiff_t p = PosInLoweredCopies("<DL>", line)) SetByte(line, p + 1, 'U');
  if (std::ptrdiff_t p = PosInLoweredCopies("</DL>", line)) SetByte(line, p + 2, 'U');
  if (std::ptrdiff_t p = PosInLoweredCopies("<DT>", line)) {
    SetByte(line, p + 1, 'L');
    SetByte(line, p + 2, 'I');
  }
  if (std::ptrdiff_t r = PosInLoweredCopies("FOLDED ADD_DATE", line)) {
    CutDates(line, r);
    if (counts) ++counts->folders;
  } else if (std::ptrdiff_t r = PosInLoweredCopies("ADD_DATE", line)) {
    CutDates(line, r);
    if (counts) ++counts->links;
    if (open_in_new_window) InsertChars(kTargetAttribute, line, r - 1);
  }
}

void RewriteEntryLine(std::string& line, bool open_in_new_window) {
  std::string grown;
  EntryCounts counts;
  const std::size_t size = WithCurrentFinder([&]<FindFirsts kFind>() {
    return RewriteBytes<kFind>(line, open_in_new_window, &grown, &counts);
  });
  if (grown.empty()) {
    line.resize(size);
  } else {
    line = std::move(grown);
  }
}

EntryCounts RewriteEntryLines(TStringList& document, bool open_in_new_window) {
  return WithCurrentFinder(
      [&]<FindFirsts kFind>() { return RewriteStoredLines<kFind>(document, open_in_new_window); });
}

}  // namespace slimmk
