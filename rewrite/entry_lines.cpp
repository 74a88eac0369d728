#include "rewrite/entry_lines.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>

#include "platform/locale.h"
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
      const char d = LowerAscii(line[at + 1]), l = LowerAscii(line[at + 2]);
      if (d == 'd' && l == 'l' && f.list == kNone) f.list = at;
      if (d == 'd' && l == 't' && f.entry == kNone) f.entry = at;
    } else if (rest >= 5 && line[at + 1] == '/' && line[at + 4] == '>' && f.list_end == kNone &&
               EqualsNoCase(line + at + 2, "dl", 2)) {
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
    if (at >= 3 && size - at >= 5 && EqualsNoCase(line + at - 3, "add_date", 8)) {
      if (f.date == kNone) f.date = at - 3;
      if (at >= 10 && EqualsNoCase(line + at - 10, "folded ", 7)) f.folded_date = at - 10;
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
// 32 bytes at a time, every needle matched whole with vector compares: each block gives, for
// every kind of needle, a bit for each byte where one begins. Lines of the export hold several
// "<", ">" and "_" each, and checking them one by one cost more than matching every lane.

constexpr std::size_t kWide = 32;
// Bytes read behind a block's last lane: the rest of the longest needle, "ADD_DATE".
constexpr std::size_t kReach = 7;

struct WideHits {
  std::uint32_t list, list_end, entry, close, date;
};

SLIMMK_WIDE_TARGET inline __m256i Load(const char* at) {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
}
SLIMMK_WIDE_TARGET inline __m256i Is(__m256i lanes, char byte) {
  return _mm256_cmpeq_epi8(lanes, _mm256_set1_epi8(byte));
}
// The lanes that hold the small letter `lower` or its capital: bit 5 set, a capital becomes its
// small letter and no other byte becomes a letter.
SLIMMK_WIDE_TARGET inline __m256i IsLetter(__m256i lanes, char lower) {
  return Is(_mm256_or_si256(lanes, _mm256_set1_epi8(0x20)), lower);
}
SLIMMK_WIDE_TARGET inline __m256i And(__m256i a, __m256i b) { return _mm256_and_si256(a, b); }
SLIMMK_WIDE_TARGET inline std::uint32_t Bits(__m256i lanes) {
  return static_cast<std::uint32_t>(_mm256_movemask_epi8(lanes));
}

// Reads the 32 + kReach bytes at `at`.
SLIMMK_WIDE_TARGET inline WideHits BlockHits(const char* at) {
  const __m256i b0 = Load(at), b1 = Load(at + 1), b2 = Load(at + 2), b3 = Load(at + 3),
                b4 = Load(at + 4);
  const __m256i open = Is(b0, '<'), d1 = IsLetter(b1, 'd'), close3 = Is(b3, '>');
  const __m256i open_d = And(open, d1);
  WideHits hits;
  hits.list = Bits(And(And(open_d, IsLetter(b2, 'l')), close3));
  hits.entry = Bits(And(And(open_d, IsLetter(b2, 't')), close3));
  hits.list_end = Bits(
      And(And(And(open, Is(b1, '/')), And(IsLetter(b2, 'd'), IsLetter(b3, 'l'))), Is(b4, '>')));
  hits.close = Bits(Is(b0, '>'));
  const __m256i add = And(And(IsLetter(b0, 'a'), d1), And(IsLetter(b2, 'd'), Is(b3, '_')));
  const __m256i date = And(And(IsLetter(b4, 'd'), IsLetter(Load(at + 5), 'a')),
                           And(IsLetter(Load(at + 6), 't'), IsLetter(Load(at + 7), 'e')));
  hits.date = Bits(And(add, date));
  return hits;
}

SLIMMK_WIDE_TARGET inline void TakeFirst(std::size_t& first, std::uint32_t hits, std::size_t base) {
  if (first == kNone && hits) first = base + static_cast<std::size_t>(std::countr_zero(hits));
}

// Lanes of `keep` only; `line` for the bytes before a block.
SLIMMK_WIDE_TARGET inline void TakeBlock(Firsts& f, const WideHits& hits, std::size_t base,
                                         std::uint32_t keep, const char* line) {
  TakeFirst(f.list, hits.list & keep, base);
  TakeFirst(f.list_end, hits.list_end & keep, base);
  TakeFirst(f.entry, hits.entry & keep, base);
  const std::uint32_t closes = hits.close & keep;
  // The second ">" is this block's first when the line's first came before, else its second.
  TakeFirst(f.second_gt, f.first_gt == kNone ? closes & (closes - 1) : closes, base);
  TakeFirst(f.first_gt, closes, base);
  for (std::uint32_t dates = hits.date & keep; dates && f.folded_date == kNone;
       dates &= dates - 1) {
    const std::size_t at = base + static_cast<std::size_t>(std::countr_zero(dates));
    if (f.date == kNone) f.date = at;
    if (at >= 7 && EqualsNoCase(line + at - 7, "folded ", 7)) f.folded_date = at - 7;
  }
}

SLIMMK_WIDE_TARGET Firsts FindFirsts32(const char* line, std::size_t size) {
  Firsts f;
  std::size_t base = 0;
  for (; base + kWide + kReach <= size; base += kWide) {
    TakeBlock(f, BlockHits(line + base), base, ~0u, line);
  }
  // The rest, fewer than kWide + kReach bytes, from a copy with zeros behind: no needle holds a
  // zero byte, so nothing is found beyond the line's end.
  const std::size_t rest = size - base;
  if (rest == 0) return f;
  alignas(kWide) char padded[3 * kWide] = {};
  std::memcpy(padded, line + base, rest);
  for (std::size_t lane = 0; lane < rest; lane += kWide) {
    const std::size_t left = rest - lane;
    const std::uint32_t keep = left >= kWide ? ~0u : (1u << left) - 1;
    TakeBlock(f, BlockHits(padded + lane), base + lane, keep, line);
  }
  return f;
}
#endif

// The edits that follow from where the needles stand.
EntryEdits PlanEntryLine(const Firsts& f, std::size_t size, bool open_in_new_window) {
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

// The cut and the target attribute, where the line stands; only when it does not grow.
void ApplyCutInPlace(char* line, std::size_t size, const EntryEdits& edits) {
  if (edits.cut_size == 0 && !edits.insert_target) return;
  const std::size_t tail = edits.cut_from + edits.cut_size;
  const std::size_t added = edits.insert_target ? kTarget.size() : 0;
  std::memmove(line + edits.cut_from + added, line + tail, size - tail);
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
std::size_t RewriteBytes(std::span<char> line, bool open_in_new_window, std::string* grown) {
  const EntryEdits edits =
      PlanEntryLine(kFind(line.data(), line.size()), line.size(), open_in_new_window);
  ApplyTagLetters(line.data(), edits);
  if (edits.new_size <= line.size()) {
    ApplyCutInPlace(line.data(), line.size(), edits);
    return edits.new_size;
  }
  *grown = WithCut(std::string_view(line.data(), line.size()), edits);
  return grown->size();
}

template <FindFirsts kFind>
void RewriteStoredLines(TStringList& document, bool open_in_new_window) {
  const std::ptrdiff_t count = document.Count();
  std::string grown;
  for (std::ptrdiff_t i = 0; i < count; ++i) {
    const std::size_t size = RewriteBytes<kFind>(document.LineBytes(i), open_in_new_window, &grown);
    if (grown.empty()) {
      document.ShortenLine(i, size);
    } else {
      document.Put(i, grown);
      grown.clear();
    }
  }
}

}  // namespace

// For a system whose lowering is not plain ASCII (on a double-byte code page it may leave a
// second byte that looks like a capital letter alone), where matching ASCII case by case could
// find a needle that the lowered copies do not hold.
void RewriteEntryLineByEachRule(std::string& line, bool open_in_new_window) {
  if (std::ptrdiff_t p = PosInLoweredCopies("<DL>", line)) SetByte(line, p + 1, 'U');
  if (std::ptrdiff_t p = PosInLoweredCopies("</DL>", line)) SetByte(line, p + 2, 'U');
  if (std::ptrdiff_t p = PosInLoweredCopies("<DT>", line)) {
    SetByte(line, p + 1, 'L');
    SetByte(line, p + 2, 'I');
  }
  if (std::ptrdiff_t r = PosInLoweredCopies("FOLDED ADD_DATE", line)) {
    CutDates(line, r);
  } else if (std::ptrdiff_t r = PosInLoweredCopies("ADD_DATE", line)) {
    CutDates(line, r);
    if (open_in_new_window) InsertChars(kTargetAttribute, line, r - 1);
  }
}

void RewriteEntryLine(std::string& line, bool open_in_new_window) {
  if (!kLoweringKeepsAscii) return RewriteEntryLineByEachRule(line, open_in_new_window);
  std::string grown;
  const std::size_t size = WithCurrentFinder(
      [&]<FindFirsts kFind>() { return RewriteBytes<kFind>(line, open_in_new_window, &grown); });
  if (grown.empty()) {
    line.resize(size);
  } else {
    line = std::move(grown);
  }
}

void RewriteEntryLines(TStringList& document, bool open_in_new_window) {
  if (!kLoweringKeepsAscii) {
    const std::ptrdiff_t count = document.Count();
    for (std::ptrdiff_t i = 0; i < count; ++i) {
      std::string line = document.Get(i);
      RewriteEntryLineByEachRule(line, open_in_new_window);
      document.Put(i, line);
    }
    return;
  }
  WithCurrentFinder(
      [&]<FindFirsts kFind>() { RewriteStoredLines<kFind>(document, open_in_new_window); });
}

}  // namespace slimmk
