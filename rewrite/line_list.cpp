#include "rewrite/line_list.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <utility>

#include "classlib/exceptions.h"
#include "platform/files.h"
#include "rewrite/byte_scan.h"

namespace slimmk {

namespace {

// Free slots kept in front of the first line.
constexpr std::size_t kHeadRoom = 16;
// Free slots kept behind the loaded lines, for the few lines a conversion appends: without
// them the first Add would copy a table of millions of records into one twice its size.
constexpr std::size_t kTailRoom = 64;
// Saved output that cannot stand in the loaded buffer goes to blocks of at least this size.
constexpr std::size_t kSpillBlock = std::size_t{4} << 20;
// Room the buffer must have before the lines that follow a spilled line go back to it.
constexpr std::size_t kBackToBuffer = 4096;
// Empty lines among spilled ones take the shared breaks only from a run this long on.
constexpr std::size_t kLongEmptyRun = 64;

// CR LF many times over: the breaks of empty lines that find no room in the loaded buffer are
// written from here.
constexpr std::array<char, 65536> MakeBreaks() {
  std::array<char, 65536> breaks{};
  for (std::size_t i = 0; i < breaks.size(); i += 2) {
    breaks[i] = '\r';
    breaks[i + 1] = '\n';
  }
  return breaks;
}
constexpr std::array<char, 65536> kBreaks = MakeBreaks();

// Whether `p` points at one of the shared breaks' bytes after the first.
bool InBreaks(const char* p) {
  std::less<const char*> before;
  return p != nullptr && before(kBreaks.data(), p) && before(p, kBreaks.data() + kBreaks.size());
}

}  // namespace

TStringList::~TStringList() { Clear(); }

TStringList::TStringList(const TStringList& other) {
  lines_.reserve(static_cast<std::size_t>(other.Count()));
  for (std::ptrdiff_t i = 0; i < other.Count(); ++i) Add(other.At(i).view());
}

TStringList& TStringList::operator=(const TStringList& other) {
  if (this != &other) *this = TStringList(other);
  return *this;
}

TStringList::TStringList(TStringList&& other) noexcept
    : lines_(std::move(other.lines_)),
      head_(std::exchange(other.head_, 0)),
      buffer_(std::move(other.buffer_)),
      spill_(std::move(other.spill_)) {
  other.lines_.clear();
}

TStringList& TStringList::operator=(TStringList&& other) noexcept {
  if (this != &other) {
    Clear();
    lines_ = std::move(other.lines_);
    head_ = std::exchange(other.head_, 0);
    buffer_ = std::move(other.buffer_);
    spill_ = std::move(other.spill_);
    other.lines_.clear();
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
  // The slots in front of head_ hold stale copies of lines since moved.
  for (std::size_t i = head_; i < lines_.size(); ++i) Release(lines_[i]);
  lines_.clear();
  head_ = 0;
  buffer_ = BigBuffer();
  spill_.clear();
}

void TStringList::MakeRoom(std::size_t more) {
  if (lines_.capacity() - lines_.size() >= more) return;
  // Grows by an eighth: while the table is copied, the old and the new one are both held, and
  // doubling a table of millions of records would hold three times its size.
  lines_.reserve(lines_.size() + std::max({more, lines_.size() / 8, std::size_t{16}}));
}

void TStringList::ThrowIndexError(std::ptrdiff_t index) { throw EStringListError(index); }

std::string TStringList::Get(std::ptrdiff_t index) const {
  CheckIndex(index, Count());
  return std::string(At(index).view());
}

void TStringList::Put(std::ptrdiff_t index, std::string_view text) {
  CheckIndex(index, Count());
  Line copy = OwnCopy(text);
  Release(At(index));
  At(index) = copy;
}

void TStringList::Insert(std::ptrdiff_t index, std::string_view text) {
  CheckIndex(index, Count() + 1);
  const auto at = static_cast<std::size_t>(index);
  const std::size_t count = static_cast<std::size_t>(Count());
  if (at < count / 2) {
    if (head_ == 0) {
      MakeRoom(kHeadRoom);
      lines_.insert(lines_.begin(), kHeadRoom, Line());
      head_ = kHeadRoom;
    }
    Line copy = OwnCopy(text);
    // Moves the lines before the new one a slot to the front.
    std::move(lines_.begin() + static_cast<std::ptrdiff_t>(head_),
              lines_.begin() + static_cast<std::ptrdiff_t>(head_ + at),
              lines_.begin() + static_cast<std::ptrdiff_t>(head_ - 1));
    --head_;
    At(index) = copy;
  } else {
    MakeRoom(1);
    Line copy = OwnCopy(text);
    try {
      lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(head_ + at), copy);
    } catch (...) {
      Release(copy);
      throw;
    }
  }
}

void TStringList::Delete(std::ptrdiff_t index) {
  CheckIndex(index, Count());
  Release(At(index));
  const auto at = static_cast<std::size_t>(index);
  if (at < static_cast<std::size_t>(Count()) / 2) {
    std::move_backward(lines_.begin() + static_cast<std::ptrdiff_t>(head_),
                       lines_.begin() + static_cast<std::ptrdiff_t>(head_ + at),
                       lines_.begin() + static_cast<std::ptrdiff_t>(head_ + at + 1));
    ++head_;
  } else {
    lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(head_ + at));
  }
}

std::ptrdiff_t TStringList::Add(std::string_view text) {
  MakeRoom(1);
  Line copy = OwnCopy(text);
  try {
    lines_.push_back(copy);
  } catch (...) {
    Release(copy);
    throw;
  }
  return Count() - 1;
}

// A line of the loaded buffer, ending at `at`. When the table's room runs out, the lines still
// to come are counted and the room made for exactly them, once: growing by doubling would hold
// the old table and one twice its size at the same time.
void TStringList::AddResident(char* data, std::size_t size, std::size_t at) {
  if (lines_.size() == lines_.capacity() && !counted_rest_) {
    counted_rest_ = true;
    // A CR LF is one break, so a file of CR LF lines gets no room for twice its lines.
    std::size_t rest = 1 + kTailRoom;
    const char* const from = buffer_.data() + at;
    const std::size_t size = buffer_.size() - at;
    std::size_t skip = SIZE_MAX;  // the LF of a CR LF
    ForEachOf<'\r', '\n', '\0'>(from, size, [&](std::size_t i) {
      if (i == skip) return true;
      ++rest;
      if (from[i] == '\r') skip = i + 1;
      return from[i] != '\0';
    });
    lines_.reserve(lines_.size() + rest);
  }
  lines_.push_back(Line::Make(data, size, false));
}

void TStringList::SplitBuffer(BigBuffer buffer) {
  Clear();
  buffer_ = std::move(buffer);
  char* const data = buffer_.data();
  const std::size_t end = buffer_.size();
  // Room for lines of 64 bytes on average; the table only grows on shorter ones, and untouched
  // room costs nothing.
  counted_rest_ = false;
  lines_.reserve(kHeadRoom + end / 64 + 1);
  lines_.resize(kHeadRoom);
  head_ = kHeadRoom;
  // A line break is CR LF, a lone CR or a lone LF; the first NUL ends the text, and a NUL that
  // begins a line leaves no line.
  std::size_t start = 0;  // where the next line begins
  bool ended = false;
  ForEachOf<'\r', '\n', '\0'>(data, end, [&](std::size_t at) {
    if (at < start) return true;  // the LF of a CR LF
    if (data[at] == '\0') {
      if (at > start) AddResident(data + start, at - start, at);
      ended = true;
      return false;
    }
    AddResident(data + start, at - start, at);
    start = at + 1;
    if (data[at] == '\r' && start < end && data[start] == '\n') ++start;
    return true;
  });
  if (!ended && start < end) AddResident(data + start, end - start, end);
}

void TStringList::SetText(std::string_view bytes) {
  BigBuffer buffer(bytes.size());
  if (!bytes.empty()) std::memcpy(buffer.data(), bytes.data(), bytes.size());
  buffer.set_size(bytes.size());
  SplitBuffer(std::move(buffer));
}

void TStringList::SetText(BigBuffer bytes) { SplitBuffer(std::move(bytes)); }

std::string TStringList::Text() const {
  std::size_t size = 0;
  for (std::ptrdiff_t i = 0; i < Count(); ++i) size += At(i).size() + 2;
  std::string out;
  out.reserve(size);
  for (std::ptrdiff_t i = 0; i < Count(); ++i) {
    out += At(i).view();
    out += "\r\n";
  }
  return out;
}

void TStringList::LoadFromFile(const std::string& path) { SplitBuffer(ReadWholeFileBuffer(path)); }

// Lays the page out where the lines stand: each line, followed by CR LF, moves to the front
// of the loaded buffer behind the line before it, as long as it ends before the next line still
// to be moved there. The export's lines only shrink in the rewrite, so nearly the whole page is
// one piece of memory that has been touched once already. What does not fit (lines given by
// callers ahead of the buffer's, or a file of bare LF breaks whose lines did not shrink) goes
// to spill blocks. Every line then refers to its new place, so the list reads the same after.
void TStringList::GatherOutput(std::vector<std::string_view>& pieces) {
  const std::size_t first_new_spill = spill_.size();
  char* const buffer_end = buffer_.data() ? buffer_.data() + buffer_.capacity() : nullptr;
  char* write = buffer_.data();
  char* piece = write;
  const std::size_t end = lines_.size();
  std::size_t next_resident = head_;    // the next line at or after i that stands in the buffer
  bool spilling = false;                // the line before went to a spill block
  std::size_t spilled_empty_until = 0;  // the end of a short run of empty lines being spilled

  auto close_buffer_piece = [&] {
    if (write != piece) pieces.emplace_back(piece, static_cast<std::size_t>(write - piece));
    piece = write;
  };

  for (std::size_t i = head_; i < end; ++i) {
    Line& line = lines_[i];
    if (next_resident <= i) {
      next_resident = i + 1;
      while (next_resident < end && !buffer_.Holds(lines_[next_resident].data)) ++next_resident;
    }
    char* const limit = next_resident < end ? lines_[next_resident].data : buffer_end;
    const std::size_t need = line.size() + 2;
    const char* const last_end =
        pieces.empty() ? nullptr : pieces.back().data() + pieces.back().size();
    // An empty line that follows others given the shared breaks joins their piece, so that a
    // run of empty lines costs one piece of output and no memory.
    if (need == 2 && write == piece && InBreaks(last_end) && InBreaks(last_end + 1)) {
      pieces.back() = std::string_view(pieces.back().data(), pieces.back().size() + 2);
      line = Line::Make(const_cast<char*>(last_end), 0, false);
      continue;
    }
    const std::size_t room = write ? static_cast<std::size_t>(limit - write) : 0;
    // Once a line has gone to a spill block, the lines after it follow it there until the
    // buffer has plenty of room again: lines that each fit the buffer only just, as the lines of
    // a file of one-byte lines with bare LF breaks do, would otherwise alternate between the two
    // and cost a piece of output each.
    const bool to_buffer = room >= need && (!spilling || room - need >= kBackToBuffer);
    if (need == 2 && spilling && !to_buffer && i >= spilled_empty_until) {
      // An empty line among spilled lines is spilled too (two bytes against a piece of its
      // own), unless it begins a long run of empty lines, which the shared breaks hold.
      std::size_t run_end = i;
      while (run_end < end && run_end - i < kLongEmptyRun && lines_[run_end].size() == 0) {
        ++run_end;
      }
      if (run_end - i >= kLongEmptyRun) {
        spilling = false;
      } else {
        spilled_empty_until = run_end;
      }
    }
    char* place;
    if (to_buffer) {
      place = write;
      write += need;
      spilling = false;
    } else if (need == 2 && !spilling) {
      // An empty line with no room left in the buffer: its break is one of the shared ones.
      close_buffer_piece();
      pieces.emplace_back(kBreaks.data(), 2);
      line = Line::Make(const_cast<char*>(kBreaks.data()), 0, false);
      continue;
    } else {
      close_buffer_piece();
      spilling = true;
      if (spill_.size() == first_new_spill ||
          spill_.back().capacity() - spill_.back().size() < need) {
        spill_.emplace_back(std::max(need, kSpillBlock));
      }
      BigBuffer& block = spill_.back();
      place = block.data() + block.size();
      const char* const spill_end =
          pieces.empty() ? nullptr : pieces.back().data() + pieces.back().size();
      if (spill_end == place) {
        pieces.back() = std::string_view(pieces.back().data(), pieces.back().size() + need);
      } else {
        pieces.emplace_back(place, need);
      }
      block.set_size(block.size() + need);
    }
    if (line.size()) std::memmove(place, line.data, line.size());
    place[line.size()] = '\r';
    place[line.size() + 1] = '\n';
    if (line.owned()) delete[] line.data;
    line = Line::Make(place, line.size(), false);
  }
  close_buffer_piece();
  // The older blocks no longer hold any line.
  spill_.erase(spill_.begin(), spill_.begin() + static_cast<std::ptrdiff_t>(first_new_spill));
}

void TStringList::SaveToFile(const std::string& path) {
  std::vector<std::string_view> pieces;
  GatherOutput(pieces);
  WriteWholeFile(path, pieces);
}

}  // namespace slimmk
