#include "rewrite/line_list.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <utility>

#include "classlib/exceptions.h"
#include "platform/files.h"
#include "rewrite/byte_scan.h"

namespace slimmk {

namespace {

constexpr char kCrLf[] = "\r\n";

// Lines shorter than this are looked at byte by byte: entering the wide scan costs more than
// such a line's bytes (on a file of one-byte lines, thirty times the whole conversion).
constexpr std::size_t kShortLine = 256;

// Where the line that begins at `pos` ends: its first CR or LF, or the end of the text.
std::size_t LineEnd(const char* data, std::size_t pos, std::size_t text_end) {
  if (text_end - pos < kShortLine) {
    for (std::size_t at = pos; at < text_end; ++at) {
      if (data[at] == '\r' || data[at] == '\n') return at;
    }
    return text_end;
  }
  std::size_t end = text_end;
  ForEachOf<'\r', '\n'>(data + pos, text_end - pos, [&](std::size_t at) {
    end = pos + at;
    return false;
  });
  return end;
}

// Where the line after the one that ends at `end` begins: behind its break, a CR LF counted once.
std::size_t NextLineStart(const char* data, std::size_t end, std::size_t text_end) {
  if (end >= text_end) return text_end;
  if (data[end] == '\r' && end + 1 < text_end && data[end + 1] == '\n') return end + 2;
  return end + 1;
}

// Calls on_line(start, end, next) for `count` lines from `pos` on, until it returns false: each
// line is [start, end), and the next begins at `next`. One scan for all of them.
template <class OnLine>
void ForEachLine(const char* data, std::size_t pos, std::size_t count, std::size_t text_end,
                 OnLine on_line) {
  if (count == 0) return;
  std::size_t start = pos;
  std::size_t seen = 0;
  bool stopped = false;
  ForEachOf<'\r', '\n'>(data + pos, text_end - pos, [&](std::size_t i) {
    const std::size_t at = pos + i;
    if (at < start) return true;  // the LF of a CR LF
    const std::size_t next = NextLineStart(data, at, text_end);
    if (!on_line(start, at, next)) {
      stopped = true;
      return false;
    }
    start = next;
    return ++seen < count;
  });
  // The last line of the text may have no break.
  if (!stopped && seen < count) on_line(start, text_end, text_end);
}

}  // namespace

TStringList::LineRecords::~LineRecords() {
  for (Line& line : lines) Release(line);
}

TStringList::~TStringList() = default;

TStringList::TStringList(const TStringList& other) {
  for (std::ptrdiff_t i = 0; i < other.Count(); ++i) Add(other.Get(i));
}

TStringList& TStringList::operator=(const TStringList& other) {
  if (this != &other) *this = TStringList(other);
  return *this;
}

TStringList::TStringList(TStringList&& other) noexcept { *this = std::move(other); }

TStringList& TStringList::operator=(TStringList&& other) noexcept {
  if (this != &other) {
    buffer_ = std::move(other.buffer_);
    text_end_ = std::exchange(other.text_end_, 0);
    crlf_breaks_ = std::exchange(other.crlf_breaks_, 0);
    changed_ = std::exchange(other.changed_, false);
    runs_ = std::move(other.runs_);
    other.runs_.clear();
    stale_from_ = std::exchange(other.stale_from_, 0);
    last_run_ = std::exchange(other.last_run_, 0);
    cursor_ = other.cursor_;
    other.cursor_.run = Cursor::kNone;
    other.cursor_.written = 0;
    count_ = std::exchange(other.count_, 0);
  }
  return *this;
}

TStringList::Line TStringList::OwnCopy(std::string_view text) {
  Line line;
  if (!text.empty()) {
    line = Line::Make(new char[text.size()], text.size(), true);
    std::memcpy(line.data, text.data(), text.size());
  }
  return line;
}

void TStringList::Release(Line& line) {
  if (line.owned()) delete[] line.data;
  line = Line();
}

void TStringList::Clear() {
  runs_.clear();
  stale_from_ = 0;
  last_run_ = 0;
  cursor_.run = Cursor::kNone;
  cursor_.written = 0;
  count_ = 0;
  buffer_ = BigBuffer();
  text_end_ = 0;
  crlf_breaks_ = 0;
  changed_ = false;
}

void TStringList::ThrowIndexError(std::ptrdiff_t index) { throw EStringListError(index); }

// The run that holds line `index` (< Count()). The run last found and the one after it are
// tried first; the others' first lines are brought up to date only as far as needed.
TStringList::Place TStringList::Find(std::size_t index) const {
  for (std::size_t run = last_run_; run < last_run_ + 2 && run < stale_from_; ++run) {
    const Run& r = runs_[run];
    if (index >= r.first && index - r.first < r.count) {
      last_run_ = run;
      return {run, index - r.first};
    }
  }
  while (
      stale_from_ < runs_.size() &&
      (stale_from_ == 0 || runs_[stale_from_ - 1].first + runs_[stale_from_ - 1].count <= index)) {
    const Run* before = stale_from_ ? &runs_[stale_from_ - 1] : nullptr;
    runs_[stale_from_].first = before ? before->first + before->count : 0;
    ++stale_from_;
  }
  const auto end = runs_.begin() + static_cast<std::ptrdiff_t>(stale_from_);
  const auto after = std::upper_bound(runs_.begin(), end, index,
                                      [](std::size_t i, const Run& r) { return i < r.first; });
  const auto run = static_cast<std::size_t>(after - runs_.begin()) - 1;
  last_run_ = run;
  return {run, index - runs_[run].first};
}

void TStringList::MarkStale(std::size_t run) const { stale_from_ = std::min(stale_from_, run); }

// Finds the lines of an untouched run, once, for the lookups that follow.
void TStringList::LoadCursor(std::size_t run) const {
  if (cursor_.run == run) return;
  SettleCursor();
  std::size_t k = 0;
  ForEachLine(buffer_.data(), runs_[run].offset, runs_[run].count, text_end_,
              [&](std::size_t start, std::size_t end, std::size_t) {
                cursor_.start[k] = start;
                cursor_.size[k] = end - start;
                ++k;
                return true;
              });
  cursor_.run = run;
  cursor_.written = 0;
}

// A caller may have written a break into a line handed out by LineBytes; the run's lines would
// then be found in other places. Such a run keeps the places it had, as records. The marks are
// kept until the records are made: should that run out of memory, the run still knows that its
// breaks no longer tell where its lines are.
void TStringList::SettleCursor() const {
  for (std::uint64_t written = cursor_.written; written; written &= written - 1) {
    const auto k = static_cast<std::size_t>(std::countr_zero(written));
    const char* const line = buffer_.data() + cursor_.start[k];
    if (LineEnd(line, 0, cursor_.size[k]) != cursor_.size[k]) {
      changed_ = true;
      MakeRecords(cursor_.run);
      return;
    }
  }
  cursor_.written = 0;
}

void TStringList::DropCursor() const {
  SettleCursor();
  cursor_.run = Cursor::kNone;
}

// Gives an untouched run a record per line.
void TStringList::MakeRecords(std::size_t run) const {
  Run& r = runs_[run];
  if (r.records) return;
  if (cursor_.run != run) LoadCursor(run);
  auto records = std::make_unique<LineRecords>();
  records->lines.reserve(r.count);
  for (std::size_t k = 0; k < r.count; ++k) {
    records->lines.push_back(Line::Make(buffer_.data() + cursor_.start[k], cursor_.size[k], false));
  }
  r.records = std::move(records);
  cursor_.run = Cursor::kNone;
  cursor_.written = 0;
}

TStringList::Line TStringList::LineAt(Place place) const {
  const Run& r = runs_[place.run];
  if (r.records) return r.records->lines[place.line];
  LoadCursor(place.run);
  return Line::Make(buffer_.data() + cursor_.start[place.line], cursor_.size[place.line], false);
}

void TStringList::InsertRun(std::size_t at, Run run) {
  DropCursor();
  runs_.insert(runs_.begin() + static_cast<std::ptrdiff_t>(at), std::move(run));
  MarkStale(at);
}

// Cuts a run of records after its first kRunLines lines. Everything that may run out of memory
// (the new run's records, its place in the table, settling the cursor there) comes before a line
// moves, so that a failure leaves every line in one run, once.
void TStringList::SplitRun(std::size_t at) {
  const std::size_t moving = runs_[at].count - kRunLines;
  Run second;
  second.records = std::make_unique<LineRecords>();
  second.records->lines.reserve(moving);
  InsertRun(at + 1, std::move(second));
  std::vector<Line>& first = runs_[at].records->lines;
  runs_[at + 1].records->lines.assign(first.begin() + kRunLines, first.end());
  runs_[at + 1].count = moving;
  first.resize(kRunLines);
  runs_[at].count = kRunLines;
}

void TStringList::EraseRun(std::size_t at) {
  DropCursor();
  runs_.erase(runs_.begin() + static_cast<std::ptrdiff_t>(at));
  MarkStale(at);
  last_run_ = 0;
}

std::string TStringList::Get(std::ptrdiff_t index) const {
  CheckIndex(index, Count());
  return std::string(LineAt(Find(static_cast<std::size_t>(index))).view());
}

std::string_view TStringList::LineView(std::ptrdiff_t index) const {
  CheckIndex(index, Count());
  return LineAt(Find(static_cast<std::size_t>(index))).view();
}

std::span<char> TStringList::LineBytes(std::ptrdiff_t index) {
  CheckIndex(index, Count());
  const Place place = Find(static_cast<std::size_t>(index));
  const Line line = LineAt(place);
  // Only an untouched run needs to know: its lines are found by their breaks.
  if (!runs_[place.run].records && line.size()) cursor_.written |= std::uint64_t{1} << place.line;
  return {line.data, line.size()};
}

TStringList::SplitText TStringList::UnchangedText() const {
  SettleCursor();  // a break written into a line of the run last looked at
  if (changed_) return {};
  return {true, {buffer_.data(), text_end_}, crlf_breaks_};
}

void TStringList::ShortenLine(std::ptrdiff_t index, std::size_t size) {
  CheckIndex(index, Count());
  const Place place = Find(static_cast<std::size_t>(index));
  if (size >= LineAt(place).size()) return;
  changed_ = true;
  MakeRecords(place.run);
  runs_[place.run].records->lines[place.line].set_size(size);
}

void TStringList::Put(std::ptrdiff_t index, std::string_view text) {
  CheckIndex(index, Count());
  const Place place = Find(static_cast<std::size_t>(index));
  changed_ = true;
  MakeRecords(place.run);
  Line copy = OwnCopy(text);
  Line& line = runs_[place.run].records->lines[place.line];
  Release(line);
  line = copy;
}

void TStringList::Insert(std::ptrdiff_t index, std::string_view text) {
  CheckIndex(index, Count() + 1);
  if (index == Count()) {
    Add(text);
    return;
  }
  Place place = Find(static_cast<std::size_t>(index));
  changed_ = true;
  MakeRecords(place.run);
  // A run that would grow to twice its size is cut in two first, so that inserting stays cheap.
  if (runs_[place.run].count >= 2 * kRunLines - 1) {
    SplitRun(place.run);
    place = Find(static_cast<std::size_t>(index));
  }
  std::vector<Line>& lines = runs_[place.run].records->lines;
  Line copy = OwnCopy(text);
  try {
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(place.line), copy);
  } catch (...) {
    Release(copy);
    throw;
  }
  ++runs_[place.run].count;
  ++count_;
  MarkStale(place.run + 1);
}

void TStringList::Delete(std::ptrdiff_t index) {
  CheckIndex(index, Count());
  const Place place = Find(static_cast<std::size_t>(index));
  changed_ = true;
  MakeRecords(place.run);
  std::vector<Line>& lines = runs_[place.run].records->lines;
  Release(lines[place.line]);
  lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(place.line));
  --runs_[place.run].count;
  --count_;
  MarkStale(place.run + 1);
  if (lines.empty()) EraseRun(place.run);
}

std::ptrdiff_t TStringList::Add(std::string_view text) {
  changed_ = true;
  if (runs_.empty() || !runs_.back().records || runs_.back().count >= kRunLines) {
    Run run;
    run.first = count_;
    run.records = std::make_unique<LineRecords>();
    run.records->lines.reserve(kRunLines);
    // Runs before it keep their places; only the new one's first line is known here.
    runs_.push_back(std::move(run));
    if (stale_from_ == runs_.size() - 1) ++stale_from_;
  }
  Run& run = runs_.back();
  Line copy = OwnCopy(text);
  try {
    run.records->lines.push_back(copy);
  } catch (...) {
    Release(copy);
    throw;
  }
  ++run.count;
  ++count_;
  return Count() - 1;
}

void TStringList::SplitBuffer(BigBuffer buffer) {
  Clear();
  buffer_ = std::move(buffer);
  const char* const data = buffer_.data();
  const std::size_t end = buffer_.size();
  text_end_ = end;
  // At most a line per byte; the room a file of longer lines leaves untouched costs nothing.
  runs_.reserve(end / kRunLines + 2);
  // The places of the run being split. A run of long lines gets its records at once: they cost
  // little beside its bytes, and spare finding its lines a second time.
  std::array<std::size_t, kRunLines> starts;
  std::array<std::size_t, kRunLines> sizes;
  auto close_run = [&] {
    Run& run = runs_.back();
    const std::size_t last = run.count - 1;
    if (starts[last] + sizes[last] - run.offset < kRecordsFrom) return;
    auto records = std::make_unique<LineRecords>();
    records->lines.reserve(run.count);
    for (std::size_t k = 0; k < run.count; ++k) {
      records->lines.push_back(Line::Make(buffer_.data() + starts[k], sizes[k], false));
    }
    run.records = std::move(records);
  };
  // Kept here, not in the run, while its lines are found.
  bool run_crlf_only = true;
  std::size_t run_end = 0;
  auto end_run = [&] {
    Run& run = runs_.back();
    if (run_crlf_only) run.crlf_bytes = static_cast<std::uint32_t>(run_end - run.offset);
    close_run();
  };
  auto add_line = [&](std::size_t start, std::size_t size) {
    if (count_ % kRunLines == 0) {
      if (!runs_.empty()) end_run();
      Run run;
      run.first = count_;
      run.offset = start;
      runs_.push_back(std::move(run));
      run_crlf_only = true;
      run_end = start;
    }
    starts[runs_.back().count] = start;
    sizes[runs_.back().count] = size;
    ++runs_.back().count;
    ++count_;
  };
  // A line break is CR LF, a lone CR or a lone LF; the first NUL ends the text, and a NUL that
  // begins a line leaves no line.
  std::size_t start = 0;  // where the next line begins
  bool ended = false;
  ForEachOf<'\r', '\n', '\0'>(data, end, [&](std::size_t at) {
    if (at < start) return true;  // the LF of a CR LF
    if (data[at] == '\0') {
      if (at > start) add_line(start, at - start);  // its run is told below
      text_end_ = at;
      ended = true;
      return false;
    }
    add_line(start, at - start);
    start = at + 1;
    if (data[at] == '\r' && start < end && data[start] == '\n') {
      ++start;
      ++crlf_breaks_;
    } else {
      run_crlf_only = false;
    }
    run_end = start;
    return true;
  });
  if (!ended && start < end) add_line(start, end - start);
  if (!runs_.empty()) {
    // A last line without a break of its own.
    if (run_end < text_end_) run_crlf_only = false;
    end_run();
  }
  stale_from_ = runs_.size();
}

void TStringList::SetText(BigBuffer bytes) { SplitBuffer(std::move(bytes)); }

std::size_t TStringList::DropNulBytes() {
  if (text_end_ == buffer_.size()) return 0;
  BigBuffer bytes = std::move(buffer_);
  char* const data = bytes.data();
  std::size_t kept = text_end_;
  for (std::size_t i = text_end_; i < bytes.size(); ++i) {
    if (data[i] != '\0') data[kept++] = data[i];
  }
  const std::size_t dropped = bytes.size() - kept;
  bytes.set_size(kept);
  SplitBuffer(std::move(bytes));
  return dropped;
}

void TStringList::SetText(std::string_view bytes) {
  BigBuffer buffer(bytes.size());
  if (!bytes.empty()) std::memcpy(buffer.data(), bytes.data(), bytes.size());
  buffer.set_size(bytes.size());
  SplitBuffer(std::move(buffer));
}

std::string TStringList::Text() const {
  std::string out;
  LinePage page(*this);
  std::vector<std::string_view> pieces;
  while (page.NextBatch(pieces)) {
    for (std::string_view piece : pieces) out += piece;
  }
  return out;
}

void TStringList::LoadFromFile(const std::string& path) { SplitBuffer(ReadWholeFileBuffer(path)); }

void TStringList::SaveToFile(const std::string& path) const {
  LinePage page(*this);
  WriteWholeFile(path, page);
}

// The page.

namespace {

// Copying a line into the staging block pays below this size; a longer one is its own piece.
constexpr std::size_t kCopyBelow = 4096;
// The most a line takes of a staging block: the longest line copied, and its CR LF.
constexpr std::size_t kMostStaged = kCopyBelow - 1 + 2;
// Each staging block. A batch ends once half of one is used, so that the other half holds the
// lines of the run being made, each copied: a run as the list cuts it (under twice kRunLines
// lines) fits there.
constexpr std::size_t kStagingBytes = std::size_t{1} << 20;
// A batch ends at the end of the run that reaches this size or number of pieces.
constexpr std::size_t kBatchBytes = std::size_t{2} << 20;
constexpr std::size_t kBatchPieces = 512;

}  // namespace

// The pieces a batch has room for: a run as the list cuts it (two pieces a line at most) on top
// of a batch just short of kBatchPieces.
const std::size_t LinePage::kMostPieces = kBatchPieces + 2 * 2 * TStringList::kRunLines;

LinePage::LinePage(const TStringList& list) : list_(list) {
  // A batch that has just begun takes any line, so that every batch moves the page on.
  static_assert(kMostStaged <= kStagingBytes && 2 <= kMostPieces);
  // The page is made from the runs as they stand: a run whose lines a caller moved gets its
  // records first.
  list_.SettleCursor();
  // All the page needs is had before the first batch: once a batch is out, on a pipe or a
  // device that cannot be taken back, making the next one cannot run out of memory.
  // A small page gets blocks its own size: a megabyte for every page, cleared and given back
  // each time, would cost more than making a small page.
  staging_bytes_ = std::clamp(StagedBound(), kMostStaged, kStagingBytes);
  for (std::unique_ptr<char[]>& staging : staging_) staging.reset(new char[staging_bytes_]);
}

// The most the page can copy into the staging blocks: every line with its CR LF, the lines of
// the buffer counted by the buffer's bytes, the lines given by callers one by one.
std::size_t LinePage::StagedBound() const {
  std::size_t bound = list_.text_end_ + 2 * list_.count_;
  for (const TStringList::Run& run : list_.runs_) {
    if (!run.records) continue;
    for (const TStringList::Line& line : run.records->lines) {
      if (line.owned()) bound += std::min(line.size(), kCopyBelow);
    }
  }
  return bound;
}

void LinePage::AddPiece(std::vector<std::string_view>& pieces, const char* data, std::size_t size) {
  if (!pieces.empty() && pieces.back().data() + pieces.back().size() == data) {
    pieces.back() = std::string_view(pieces.back().data(), pieces.back().size() + size);
  } else {
    pieces.emplace_back(data, size);
  }
  batch_bytes_ += size;
}

// The room is checked here, line by line, rather than trusted to the list's cutting of runs: a
// run longer than the blocks were sized for ends the batch inside it instead of writing past them.
bool LinePage::Fits(const std::vector<std::string_view>& pieces) const {
  return staged_ + kMostStaged <= staging_bytes_ && pieces.size() + 2 <= kMostPieces;
}

void LinePage::AddLine(std::vector<std::string_view>& pieces, const char* data, std::size_t size) {
  if (size >= kCopyBelow) {
    AddPiece(pieces, data, size);
    AddPiece(pieces, kCrLf, 2);
    return;
  }
  char* const place = staging_[static_cast<std::size_t>(turn_)].get() + staged_;
  if (size) std::memcpy(place, data, size);
  place[size] = '\r';
  place[size + 1] = '\n';
  staged_ += size + 2;
  AddPiece(pieces, place, size + 2);
}

bool LinePage::AddRun(std::vector<std::string_view>& pieces, const TStringList::Run& run) {
  const char* const data = list_.buffer_.data();
  const std::size_t text_end = list_.text_end_;
  if (run.records) {
    for (; line_ < run.records->lines.size(); ++line_) {
      if (!Fits(pieces)) return false;
      const TStringList::Line& line = run.records->lines[line_];
      const char* const p = line.data;
      const std::size_t size = line.size();
      // A line of the buffer that is still followed by its CR LF goes out where it stands.
      if (!line.owned() && list_.buffer_.Holds(p) &&
          static_cast<std::size_t>(p - data) + size + 2 <= text_end && p[size] == '\r' &&
          p[size + 1] == '\n') {
        AddPiece(pieces, p, size + 2);
      } else {
        AddLine(pieces, p, size);
      }
    }
    return true;
  }
  // Lines that all end in CR LF where they stand are the page as they are: one piece, without
  // finding them.
  if (line_ == 0 && run.crlf_bytes > 0 && !run.records) {
    if (!Fits(pieces)) return false;
    AddPiece(pieces, data + run.offset, run.crlf_bytes);
    line_ = run.count;
    return true;
  }
  bool whole = true;
  ForEachLine(data, line_ ? offset_ : run.offset, run.count - line_, text_end,
              [&](std::size_t start, std::size_t end, std::size_t next) {
                if (!Fits(pieces)) {
                  offset_ = start;
                  whole = false;
                  return false;
                }
                if (next == end + 2) {
                  AddPiece(pieces, data + start, next - start);
                } else {
                  AddLine(pieces, data + start, end - start);
                }
                ++line_;
                return true;
              });
  return whole;
}

bool LinePage::NextBatch(std::vector<std::string_view>& pieces) {
  pieces.clear();
  pieces.reserve(kMostPieces);
  turn_ ^= 1;
  staged_ = 0;
  batch_bytes_ = 0;
  while (run_ < list_.runs_.size()) {
    if (!AddRun(pieces, list_.runs_[run_])) break;
    ++run_;
    line_ = 0;
    if (staged_ >= staging_bytes_ / 2 || batch_bytes_ >= kBatchBytes ||
        pieces.size() >= kBatchPieces) {
      break;
    }
  }
  return !pieces.empty();
}

}  // namespace slimmk
