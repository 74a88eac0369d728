// The document: an ordered, unsorted list of lines (byte strings without their breaks), read
// from and written to a file as a whole.
#ifndef SLIMMK_REWRITE_LINE_LIST_H_
#define SLIMMK_REWRITE_LINE_LIST_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files.h"
#include "platform/memory.h"

namespace slimmk {

class TStringList {
 public:
  TStringList() = default;
  ~TStringList();
  TStringList(const TStringList& other);
  TStringList& operator=(const TStringList& other);
  TStringList(TStringList&& other) noexcept;
  TStringList& operator=(TStringList&& other) noexcept;

  std::ptrdiff_t Count() const { return static_cast<std::ptrdiff_t>(count_); }

  // Lines are values: the copy returned belongs to the caller, and the list keeps its own copy
  // of a text it is given. All index operations throw EStringListError with the index before
  // changing anything.
  std::string Get(std::ptrdiff_t index) const;
  // The same without the copy, for passes that only read: valid until the list next changes.
  std::string_view LineView(std::ptrdiff_t index) const;
  void Put(std::ptrdiff_t index, std::string_view text);
  void Insert(std::ptrdiff_t index, std::string_view text);  // index == Count() appends
  void Delete(std::ptrdiff_t index);
  std::ptrdiff_t Add(std::string_view text);

  // Replaces the whole content by the lines of the file; on EFOpenError the list is unchanged.
  void LoadFromFile(const std::string& path);
  // Writes every line followed by CR LF, a batch at a time (see LinePage); the list is not
  // changed by saving.
  void SaveToFile(const std::string& path) const;

  // The splitting and joining behind the two file operations. The buffer given to SetText
  // becomes the list's own, split where it stands.
  void SetText(std::string_view bytes);
  void SetText(BigBuffer bytes);
  std::string Text() const;

  // The bytes as loaded or set, NULs and what follows them included, for a reader that finds
  // out for itself what they hold. Valid until the list next changes.
  std::string_view LoadedBytes() const { return {buffer_.data(), buffer_.size()}; }

  // The text as loaded or set, up to its first NUL, while its lines are still those its breaks
  // tell: no line has been put, put in, taken out or shortened since. A reader may then walk it
  // in one piece instead of asking for each line. Otherwise `unchanged` is false and the text
  // empty. Lines handed out by LineBytes may have been written to in place, which the text
  // shows; a break written into one is noticed as LineBytes says, and unnoticed, reads as a
  // break in the text. Valid until the list next changes.
  struct SplitText {
    bool unchanged = false;
    std::string_view text;
    std::size_t crlf_breaks = 0;  // breaks of two bytes among the lines' breaks
  };
  SplitText UnchangedText() const;
  // On a list as loaded or set: leaves out every NUL byte, so that the text after a NUL is read
  // too, and splits the rest into lines again. Returns how many NUL bytes were left out.
  std::size_t DropNulBytes();

  // For a pass that rewrites lines where they stand, without copying them out and back: the
  // bytes of line i, writable until the next call on the list (readable until the list next
  // changes). Untouched lines are found by their breaks, so a break written into a line is
  // noticed only while the list has not yet looked at another run of lines. ShortenLine keeps
  // the first `size` bytes of line i (no more than it holds).
  std::span<char> LineBytes(std::ptrdiff_t index);
  void ShortenLine(std::ptrdiff_t index, std::size_t size);

 private:
  friend class LinePage;
  // The tests' view of the runs, whose limits no caller can see.
  friend class LineListRuns;

  // Lines of the loaded buffer are not recorded one by one: a file of empty lines has a line
  // per byte. The buffer is cut into runs of kRunLines lines, each known by where it begins;
  // its lines are found again by looking for the breaks. A run gets a record per line (`Line`)
  // only once one of its lines is changed, or lines are put into it or taken out.
  static constexpr std::size_t kRunLines = 64;
  // A run of at least this many bytes gets its records when it is loaded: 16 bytes a line are
  // then at most an eighth of its bytes.
  static constexpr std::size_t kRecordsFrom = kRunLines * 128;

  // A line's bytes stand in the loaded file's buffer or, once given by a caller, in a heap
  // block of their own (`owned`, in the lowest bit of the size word: sixteen bytes a line).
  struct Line {
    char* data = nullptr;
    std::size_t size_and_owned = 0;

    static Line Make(char* data, std::size_t size, bool owned) {
      return Line{data, (size << 1) | (owned ? 1u : 0u)};
    }
    std::size_t size() const { return size_and_owned >> 1; }
    bool owned() const { return (size_and_owned & 1) != 0; }
    void set_size(std::size_t size) { size_and_owned = (size << 1) | (size_and_owned & 1); }
    std::string_view view() const { return {data, size()}; }
  };
  static_assert(sizeof(Line) == 2 * sizeof(void*));

  struct LineRecords {
    std::vector<Line> lines;
    LineRecords() = default;
    LineRecords(const LineRecords&) = delete;
    LineRecords& operator=(const LineRecords&) = delete;
    ~LineRecords();
  };

  // A run of lines: untouched lines of the buffer from `offset` on, or the lines in `records`.
  struct Run {
    std::size_t first = 0;   // the index of its first line; see stale_from_
    std::size_t offset = 0;  // untouched: where its first line begins in the buffer
    std::size_t count = 0;
    std::unique_ptr<LineRecords> records;
    // Untouched, when every line of it ends in CR LF: its bytes with their breaks (under
    // kRecordsFrom and a break), which the page hands out as one piece without finding its
    // lines; otherwise 0.
    std::uint32_t crlf_bytes = 0;
  };
  static_assert(kRecordsFrom + 2 <= UINT32_MAX);
  using RunTable = std::vector<Run, BigAllocator<Run>>;

  // Where the lines of the untouched run last looked at stand, so that a pass over the lines
  // in order finds each in constant time.
  struct Cursor {
    static constexpr std::size_t kNone = SIZE_MAX;
    std::size_t run = kNone;
    std::uint64_t written = 0;  // lines handed out writable by LineBytes, one bit each
    std::array<std::size_t, kRunLines> start{};
    std::array<std::size_t, kRunLines> size{};
  };

  struct Place {
    std::size_t run;
    std::size_t line;  // within the run
  };

  void CheckIndex(std::ptrdiff_t index, std::ptrdiff_t limit) const {
    if (index < 0 || index >= limit) ThrowIndexError(index);
  }
  [[noreturn]] static void ThrowIndexError(std::ptrdiff_t index);
  static Line OwnCopy(std::string_view text);
  static void Release(Line& line);
  void Clear();
  void SplitBuffer(BigBuffer buffer);

  Place Find(std::size_t index) const;
  Line LineAt(Place place) const;
  void LoadCursor(std::size_t run) const;
  void SettleCursor() const;
  void DropCursor() const;
  void MakeRecords(std::size_t run) const;
  void MarkStale(std::size_t run) const;
  void InsertRun(std::size_t at, Run run);
  void SplitRun(std::size_t at);
  void EraseRun(std::size_t at);

  BigBuffer buffer_;
  std::size_t text_end_ = 0;  // where the text of the buffer ends (its first NUL, or its end)
  std::size_t crlf_breaks_ = 0;
  // A line was changed, put in or taken out since the last split, or a break written into one
  // was noticed.
  mutable bool changed_ = false;
  // Mutable: looking lines up caches where they stand, and a run whose lines were changed
  // through LineBytes gets its records when the cursor leaves it.
  mutable RunTable runs_;
  mutable std::size_t stale_from_ = 0;  // runs from here on may have a wrong `first`
  mutable std::size_t last_run_ = 0;
  mutable Cursor cursor_;
  std::size_t count_ = 0;
};

// The page of a list, a batch at a time: every line followed by CR LF. Untouched lines that stand
// in the loaded buffer already followed by CR LF are handed out where they stand, runs of them as
// one piece; the other lines are copied, with CR LF, into one of two staging blocks taken in
// turn, so that the page never stands in memory as a whole. A batch ends at the end of a run, or
// inside a run that would not fit into what is left of its block or its pieces. The list must
// not change while its page is being made.
class LinePage final : public PageSource {
 public:
  explicit LinePage(const TStringList& list);
  bool NextBatch(std::vector<std::string_view>& pieces) override;

 private:
  static const std::size_t kMostPieces;

  bool Fits(const std::vector<std::string_view>& pieces) const;
  void AddPiece(std::vector<std::string_view>& pieces, const char* data, std::size_t size);
  void AddLine(std::vector<std::string_view>& pieces, const char* data, std::size_t size);
  // The lines of `run` from line_ on; false when the batch is full before the run's end.
  bool AddRun(std::vector<std::string_view>& pieces, const TStringList::Run& run);

  const TStringList& list_;
  std::size_t run_ = 0;
  // Where the next batch goes on inside run_, when the last one ended within it: the line, and
  // for a run found by its breaks, where that line begins.
  std::size_t line_ = 0;
  std::size_t offset_ = 0;
  std::size_t StagedBound() const;

  std::array<std::unique_ptr<char[]>, 2> staging_;
  std::size_t staging_bytes_ = 0;  // the size of each staging block
  int turn_ = 1;
  std::size_t staged_ = 0;
  std::size_t batch_bytes_ = 0;
};

}  // namespace slimmk

#endif  // SLIMMK_REWRITE_LINE_LIST_H_
