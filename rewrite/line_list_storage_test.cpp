// The line list keeps loaded lines in the buffer the file was read into, found by their breaks
// until a line near them changes, lines given to it in blocks of their own, and makes the page a
// batch at a time from wherever the lines stand. Whatever the mix, it has to behave as a plain
// list of strings: a model list of strings gets the same random operations and the two are
// compared after each save.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <new>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "rewrite/entry_lines.h"
#include "rewrite/line_list.h"
#include "testing/failing_allocations.h"
#include "testing/temp_dir.h"

namespace slimmk {

// The runs as only the tests see them: their sizes against the list's limit, and runs joined
// beyond that limit, to make a page of.
class LineListRuns {
 public:
  static constexpr std::size_t kRunLines = TStringList::kRunLines;
  // The most lines a run may hold: the page's blocks are sized for no more.
  static constexpr std::size_t kMost = 2 * kRunLines - 1;

  // The lines of each run, checked against the records and the list's count.
  static std::vector<std::size_t> Sizes(const TStringList& list) {
    std::vector<std::size_t> sizes;
    std::size_t total = 0;
    for (const TStringList::Run& run : list.runs_) {
      if (run.records) {
        EXPECT_EQ(run.records->lines.size(), run.count);
      }
      sizes.push_back(run.count);
      total += run.count;
    }
    EXPECT_EQ(total, static_cast<std::size_t>(list.Count()));
    return sizes;
  }

  // Every line of the list in one run of records.
  static void JoinIntoOneRunOfRecords(TStringList& list) {
    list.DropCursor();
    for (std::size_t run = 0; run < list.runs_.size(); ++run) list.MakeRecords(run);
    std::vector<TStringList::Line>& all = list.runs_[0].records->lines;
    for (std::size_t run = 1; run < list.runs_.size(); ++run) {
      std::vector<TStringList::Line>& lines = list.runs_[run].records->lines;
      all.insert(all.end(), lines.begin(), lines.end());
      lines.clear();  // the lines are the first run's now
    }
    Settle(list);
  }

  // Every line of a list loaded and never changed in one run found by its breaks. The lines
  // are for the page only: the list looks up lines of such a run no longer than kRunLines.
  static void JoinIntoOneUntouchedRun(TStringList& list) {
    list.DropCursor();
    list.runs_.front().records.reset();
    Settle(list);
  }

 private:
  static void Settle(TStringList& list) {
    list.runs_.resize(1);
    list.runs_[0].first = 0;
    list.runs_[0].offset = 0;
    list.runs_[0].count = static_cast<std::size_t>(list.Count());
    list.stale_from_ = 1;
    list.last_run_ = 0;
  }
};

namespace {

std::string Joined(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& line : lines) out += line + "\r\n";
  return out;
}

void ExpectSame(const TStringList& document, const std::vector<std::string>& model) {
  ASSERT_EQ(document.Count(), static_cast<std::ptrdiff_t>(model.size()));
  for (std::size_t i = 0; i < model.size(); ++i) {
    ASSERT_EQ(document.Get(static_cast<std::ptrdiff_t>(i)), model[i]) << "line " << i;
    ASSERT_EQ(document.LineView(static_cast<std::ptrdiff_t>(i)), model[i]) << "line " << i;
  }
}

std::string RandomLine(std::mt19937& random) {
  static const char* const kLines[] = {"", "<DT><A HREF=\"a.html\" ADD_DATE=\"1\">t</A>",
                                       "</DL><p>", "x",
                                       "a much longer line than most of the others"};
  return kLines[random() % 5];
}

// Breaks of each kind, so that saving with CR LF makes some lines longer than they were read.
std::string RandomFile(std::mt19937& random, std::vector<std::string>& lines) {
  static const char* const kBreaks[] = {"\r\n", "\n", "\r"};
  std::string file;
  const std::size_t count = random() % 200;
  for (std::size_t i = 0; i < count; ++i) {
    lines.push_back(RandomLine(random));
    file += lines.back();
    const char* brk = kBreaks[random() % 3];
    // A lone CR followed by an LF would be one break.
    if (std::string(brk) == "\r" && i + 1 < count) brk = "\r\n";
    file += brk;
  }
  return file;
}

TEST(LineListStorageTest, RandomEditsAndSavesBehaveAsAListOfStrings) {
  TempDir dir;
  const std::string out = dir.File("out.htm");
  std::mt19937 random(5);
  for (int round = 0; round < 80; ++round) {
    std::vector<std::string> model;
    const std::string file = RandomFile(random, model);
    TStringList document;
    if (round % 2) {
      document.LoadFromFile(dir.Write("in.htm", file));
    } else {
      document.SetText(file);
    }
    ExpectSame(document, model);
    for (int step = 0; step < 60; ++step) {
      const auto count = static_cast<std::ptrdiff_t>(model.size());
      const std::string line = RandomLine(random);
      switch (random() % 7) {
        case 0:
          if (count) {
            const auto i = static_cast<std::ptrdiff_t>(random() % static_cast<unsigned>(count));
            document.Put(i, line);
            model[static_cast<std::size_t>(i)] = line;
          }
          break;
        case 1: {
          const auto i = static_cast<std::ptrdiff_t>(random() % static_cast<unsigned>(count + 1));
          document.Insert(i, line);
          model.insert(model.begin() + i, line);
          break;
        }
        case 2:
          if (count) {
            // The header rewrite deletes at the front: the common case, and the cheap one.
            const auto i =
                random() % 2 ? 0
                             : static_cast<std::ptrdiff_t>(random() % static_cast<unsigned>(count));
            document.Delete(i);
            model.erase(model.begin() + i);
          }
          break;
        case 3:
          document.Add(line);
          model.push_back(line);
          break;
        case 4: {
          const bool new_window = random() % 2;
          RewriteEntryLines(document, new_window);
          for (std::string& m : model) RewriteEntryLine(m, new_window);
          break;
        }
        case 5:
          document.SaveToFile(out);
          ASSERT_EQ(ReadBytes(out), Joined(model)) << "round " << round << " step " << step;
          break;
        case 6:
          document.Insert(0, line);
          model.insert(model.begin(), line);
          break;
      }
      ExpectSame(document, model);
    }
    document.SaveToFile(out);
    ASSERT_EQ(ReadBytes(out), Joined(model)) << "round " << round;
    const TStringList copy = document;
    ExpectSame(copy, model);
  }
}

TEST(LineListStorageTest, AFileOfBareBreaksIsSavedWithCrLfAfterEveryLine) {
  // Every line grows by a byte on saving, so no line can go out where it stands.
  TempDir dir;
  std::string file, expected;
  for (int i = 0; i < 100000; ++i) {
    const std::string line = i % 3 ? "" : std::to_string(i);
    file += line + "\n";
    expected += line + "\r\n";
  }
  TStringList document;
  document.LoadFromFile(dir.Write("in.htm", file));
  document.SaveToFile(dir.File("out.htm"));
  EXPECT_EQ(ReadBytes(dir.File("out.htm")), expected);
  // And the list reads the same after saving.
  EXPECT_EQ(document.Text(), expected);
  document.SaveToFile(dir.File("again.htm"));
  EXPECT_EQ(ReadBytes(dir.File("again.htm")), expected);
}

// Lines that grow on saving are laid out partly where they stand and partly in blocks of their
// own, and runs of empty lines partly from shared breaks: whichever way each line goes, the
// page is the lines in order, with lines put at the head and appended, and the list reads the
// same after.
TEST(LineListStorageTest, LinesThatGrowOnSavingKeepTheirOrderWhereverTheyAreLaidOut) {
  struct Case {
    const char* name;
    std::vector<std::size_t> empty_runs;  // empty lines after each one-byte line, in turn
  };
  const Case cases[] = {
      {"one-byte lines only", {0}},
      {"short runs of empty lines", {0, 1, 3, 0, 63}},
      {"runs around the long-run length", {63, 64, 65, 0, 0, 0}},
      {"long runs", {200, 0, 5000, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    std::string file;
    std::vector<std::string> model;
    for (std::size_t i = 0; file.size() < 300000; ++i) {
      const std::string line(1, static_cast<char>('a' + i % 26));
      file += line + "\n";
      model.push_back(line);
      for (std::size_t e = 0; e < c.empty_runs[i % c.empty_runs.size()]; ++e) {
        file += "\n";
        model.emplace_back();
      }
    }
    TStringList document;
    document.LoadFromFile(dir.Write("in.htm", file));
    document.Delete(0);
    model.erase(model.begin());
    document.Insert(0, "head");
    model.insert(model.begin(), "head");
    document.Add("foot");
    model.push_back("foot");
    document.SaveToFile(dir.File("out.htm"));
    EXPECT_EQ(ReadBytes(dir.File("out.htm")), Joined(model));
    ExpectSame(document, model);
    document.SaveToFile(dir.File("again.htm"));
    EXPECT_EQ(ReadBytes(dir.File("again.htm")), Joined(model));
  }
}

TEST(LineListStorageTest, ChangingACopyOfALineLeavesTheSavedPageAlone) {
  TempDir dir;
  TStringList document;
  document.LoadFromFile(dir.Write("in.htm", "<DL><p>\r\n<DT>x\r\n"));
  std::string line = document.Get(0);
  line[1] = 'U';
  document.SaveToFile(dir.File("out.htm"));
  EXPECT_EQ(ReadBytes(dir.File("out.htm")), "<DL><p>\r\n<DT>x\r\n");
}

}  // namespace

namespace {

// The splitting rules step by step, as the loader is meant to follow them.
std::vector<std::string> ReferenceSplit(std::string_view bytes) {
  std::vector<std::string> lines;
  std::size_t pos = 0;
  while (pos < bytes.size() && bytes[pos] != '\0') {
    const std::size_t start = pos;
    while (pos < bytes.size() && bytes[pos] != '\r' && bytes[pos] != '\n' && bytes[pos] != '\0') {
      ++pos;
    }
    lines.emplace_back(bytes.substr(start, pos - start));
    if (pos < bytes.size() && bytes[pos] == '\r') ++pos;
    if (pos < bytes.size() && bytes[pos] == '\n') ++pos;
  }
  return lines;
}

TEST(LineListStorageTest, SplitsAnyMixOfBreaksAndNulsAsTheRulesDo) {
  // Breaks and NULs land at every offset of the sixteen-byte blocks the splitter compares.
  static const char kBytes[] = {'x', 'y', '\r', '\n', '\0', '\t', ' ', '\x83'};
  std::mt19937 random(3);
  for (int round = 0; round < 20000; ++round) {
    std::string bytes;
    const std::size_t size = random() % 70;
    const unsigned rare = random() % 3;  // how often the special bytes come up
    for (std::size_t i = 0; i < size; ++i) {
      bytes += random() % (rare + 2) == 0 ? kBytes[2 + random() % 3] : kBytes[random() % 8];
    }
    TStringList document;
    document.SetText(bytes);
    ExpectSame(document, ReferenceSplit(bytes));
  }
}

}  // namespace

namespace {

// Loaded lines are found again by their breaks, a run of them at a time; these cases put the
// breaks, the edits and the end of the text on the edges of those runs.
std::string FileOf(const std::vector<std::string>& lines, const std::vector<std::string>& breaks,
                   const std::string& tail) {
  std::string file;
  for (std::size_t i = 0; i < lines.size(); ++i) file += lines[i] + breaks[i % breaks.size()];
  return file + tail;
}

// Lines of `width` bytes and more, every fifth empty: runs of long lines are kept as records
// from the start, runs of short ones are found by their breaks.
std::vector<std::string> Numbered(std::size_t count, std::size_t width = 0) {
  std::vector<std::string> lines;
  for (std::size_t i = 0; i < count; ++i) {
    std::string line = i % 5 == 3 ? "" : "L" + std::to_string(i);
    if (!line.empty() && line.size() < width) line.resize(width, 'x');
    lines.push_back(line);
  }
  return lines;
}

TEST(LineListRunsTest, SplitsAndReadsTheSameInAnyOrderAroundRunEdges) {
  using namespace std::string_literals;
  const std::vector<std::vector<std::string>> break_mixes = {
      {"\r\n"}, {"\n"}, {"\r"}, {"\r\n", "\n", "\r", "\r\n"}};
  const std::string tails[] = {"", "last", "last\0after"s, "\0"s, "\r\n\0x\r\n"s};
  for (std::size_t count : {1, 63, 64, 65, 127, 128, 129, 300}) {
    for (const auto& breaks : break_mixes) {
      for (const std::string& tail : tails) {
        for (std::size_t width : {0, 200}) {
          SCOPED_TRACE(testing::Message() << count << " lines of " << width << " bytes, tail "
                                          << testing::PrintToString(tail) << ", " << breaks.size()
                                          << " kinds of break");
          const std::string file = FileOf(Numbered(count, width), breaks, tail);
          const std::vector<std::string> model = ReferenceSplit(file);
          TStringList document;
          document.SetText(file);
          ExpectSame(document, model);
          // Backwards and jumping between runs, which the cursor does not help with.
          for (std::size_t i = model.size(); i-- > 0;) {
            ASSERT_EQ(document.Get(static_cast<std::ptrdiff_t>(i)), model[i]) << i;
          }
          for (std::size_t i = 0; i < model.size(); i += 67) {
            ASSERT_EQ(document.Get(static_cast<std::ptrdiff_t>(model.size() - 1 - i)),
                      model[model.size() - 1 - i]);
            ASSERT_EQ(document.Get(static_cast<std::ptrdiff_t>(i)), model[i]);
          }
          EXPECT_EQ(document.Text(), Joined(model));
        }
      }
    }
  }
}

TEST(LineListRunsTest, EditsOnRunEdgesAndAcrossRunsBehaveAsAListOfStrings) {
  struct Edit {
    const char* name;
    std::function<void(TStringList&, std::vector<std::string>&)> apply;
  };
  auto put = [](std::ptrdiff_t i) {
    return [i](TStringList& d, std::vector<std::string>& m) {
      d.Put(i, "put");
      m[static_cast<std::size_t>(i)] = "put";
    };
  };
  auto insert = [](std::ptrdiff_t i, int times) {
    return [i, times](TStringList& d, std::vector<std::string>& m) {
      for (int t = 0; t < times; ++t) {
        const std::string line = "new" + std::to_string(t);
        d.Insert(i, line);
        m.insert(m.begin() + i, line);
      }
    };
  };
  auto erase = [](std::ptrdiff_t i, int times) {
    return [i, times](TStringList& d, std::vector<std::string>& m) {
      for (int t = 0; t < times; ++t) {
        d.Delete(i);
        m.erase(m.begin() + i);
      }
    };
  };
  const Edit edits[] = {
      {"put on the first, last and edge lines of runs",
       [&](TStringList& d, std::vector<std::string>& m) {
         for (std::ptrdiff_t i : {0, 63, 64, 65, 127, 128, 199}) put(i)(d, m);
       }},
      {"insert at the head until runs split", insert(0, 150)},
      {"insert at a run edge", insert(64, 70)},
      {"insert before the last line", insert(199, 3)},
      {"delete across the first run and into the next", erase(0, 70)},
      {"delete a whole run from the middle", erase(64, 64)},
      {"delete the tail across runs", erase(120, 80)},
      {"delete everything", erase(0, 200)},
      {"delete, then add at the tail and insert at the head",
       [&](TStringList& d, std::vector<std::string>& m) {
         erase(190, 10)(d, m);
         for (int t = 0; t < 70; ++t) {
           d.Add("add");
           m.push_back("add");
         }
         insert(0, 2)(d, m);
       }},
      {"shorten every other line",
       [](TStringList& d, std::vector<std::string>& m) {
         for (std::ptrdiff_t i = 0; i < d.Count(); i += 2) {
           d.ShortenLine(i, 1);
           std::string& line = m[static_cast<std::size_t>(i)];
           line.resize(std::min<std::size_t>(line.size(), 1));
         }
       }},
  };
  for (std::size_t width : {0, 200}) {
    const std::vector<std::string> lines = Numbered(200, width);
    for (const auto& breaks : {std::vector<std::string>{"\r\n"}, std::vector<std::string>{"\n"}}) {
      for (const Edit& edit : edits) {
        SCOPED_TRACE(testing::Message() << edit.name << ", lines of " << width << " bytes, break "
                                        << breaks[0].size());
        TempDir dir;
        TStringList document;
        document.LoadFromFile(dir.Write("in.htm", FileOf(lines, breaks, "")));
        std::vector<std::string> model = lines;
        edit.apply(document, model);
        ExpectSame(document, model);
        document.SaveToFile(dir.File("out.htm"));
        EXPECT_EQ(ReadBytes(dir.File("out.htm")), Joined(model));
        // The list reads the same after the save, and saves the same again.
        ExpectSame(document, model);
        EXPECT_EQ(document.Text(), Joined(model));
      }
    }
  }
}

// Inserting into one run again and again takes it to the point where it is cut in two, and on:
// after every insert, no run holds more lines than the page is made for.
TEST(LineListRunsTest, ARunIsCutInTwoBeforeItOutgrowsItsLimit) {
  constexpr std::size_t kRunLines = LineListRuns::kRunLines;
  // Runs found by their breaks, and runs of long lines that get their records when loaded.
  for (std::size_t width : {0, 200}) {
    SCOPED_TRACE(testing::Message() << "lines of " << width << " bytes");
    std::vector<std::string> model = Numbered(3 * kRunLines, width);
    TStringList document;
    document.SetText(Joined(model));
    const auto at = static_cast<std::ptrdiff_t>(kRunLines + 5);  // in the second run
    std::size_t largest = 0;
    std::size_t runs = 0;
    for (std::size_t i = 0; i < 3 * kRunLines; ++i) {
      document.Insert(at, "inserted " + std::to_string(i));
      model.insert(model.begin() + at, "inserted " + std::to_string(i));
      const std::vector<std::size_t> sizes = LineListRuns::Sizes(document);
      for (std::size_t size : sizes) {
        ASSERT_GE(size, 1u) << "after insert " << i;
        ASSERT_LE(size, LineListRuns::kMost) << "after insert " << i;
        largest = std::max(largest, size);
      }
      runs = sizes.size();
    }
    // The run reached its limit, and was cut there, more than once.
    EXPECT_EQ(largest, LineListRuns::kMost);
    EXPECT_GE(runs, 6u);
    ExpectSame(document, model);
    EXPECT_EQ(document.Text(), Joined(model));
  }
}

// A pass that rewrites lines where they stand may leave any byte in them, a break too: the lines
// stay the lines they were, with that byte inside.
TEST(LineListRunsTest, BytesWrittenIntoALineNeverMoveTheLinesAround) {
  const std::size_t changed[] = {1, 64, 70, 149};
  for (std::size_t width : {0, 200}) {
    const std::vector<std::string> lines = Numbered(150, width);
    for (const char* breaks : {"\r\n", "\n"}) {
      for (const char written : {'\n', '\r', '\0', 'x'}) {
        SCOPED_TRACE(testing::Message() << "break " << std::string(breaks).size() << ", byte "
                                        << static_cast<int>(written));
        TStringList document;
        document.SetText(FileOf(lines, {breaks}, ""));
        std::vector<std::string> model = lines;
        for (std::size_t i : changed) {
          const std::span<char> bytes = document.LineBytes(static_cast<std::ptrdiff_t>(i));
          ASSERT_GE(bytes.size(), 2u);
          bytes[1] = written;
          model[i][1] = written;
          // Reading another run in between, and back, as a pass may do.
          ASSERT_EQ(document.Get(0), model[0]);
          ASSERT_EQ(document.Get(static_cast<std::ptrdiff_t>(i)), model[i]);
        }
        ExpectSame(document, model);
        EXPECT_EQ(document.Text(), Joined(model));
      }
    }
  }
}

TEST(LineListRunsTest, SetTextAdoptsABufferAndSplitsItWhereItStands) {
  const std::string text = "<DL><p>\r\n<DT>a\nlast";
  BigBuffer buffer(text.size());
  std::memcpy(buffer.data(), text.data(), text.size());
  buffer.set_size(text.size());
  const char* const where = buffer.data();
  TStringList document;
  document.SetText(std::move(buffer));
  ExpectSame(document, {"<DL><p>", "<DT>a", "last"});
  EXPECT_EQ(document.LineBytes(1).data(), where + 9);
}

}  // namespace

}  // namespace slimmk

namespace slimmk {
namespace {

// Running out of memory part way through a change leaves the list as it was before the change
// or as it is after it, never a line lost, doubled or shared between two runs.

std::vector<std::string> NumberedLines(std::size_t count) {
  std::vector<std::string> lines;
  for (std::size_t i = 0; i < count; ++i) lines.push_back("line " + std::to_string(i));
  return lines;
}

std::string WithBareBreaks(const std::vector<std::string>& lines) {
  std::string file;
  for (const std::string& line : lines) file += line + "\n";
  return file;
}

TEST(LineListOutOfMemoryTest, AnInsertThatCutsARunLosesNoLineWhicheverAllocationFails) {
  for (long fail_at = 1; fail_at <= 12; ++fail_at) {
    SCOPED_TRACE(testing::Message() << "allocation " << fail_at << " fails");
    // Two runs of 64 loaded lines; the first grows by inserts to one line short of being cut,
    // and a break is written into a line of the second, which the list must not lose track of.
    std::vector<std::string> model = NumberedLines(128);
    TStringList document;
    document.SetText(WithBareBreaks(model));
    for (int i = 0; i < 63; ++i) {
      document.Insert(63, "inserted " + std::to_string(i));
      model.insert(model.begin() + 63, "inserted " + std::to_string(i));
    }
    document.LineBytes(150)[0] = '\n';
    model[150][0] = '\n';
    std::vector<std::string> after = model;
    after.insert(after.begin() + 63, "one more");

    bool failed = false, made_to_fail = false;
    {
      FailingAllocations failing(fail_at);
      try {
        document.Insert(63, "one more");
      } catch (const std::bad_alloc&) {
        failed = true;
      }
      made_to_fail = failing.Failed();
    }
    EXPECT_EQ(failed, made_to_fail);
    ExpectSame(document, failed ? model : after);
    EXPECT_EQ(document.Text(), Joined(failed ? model : after));
    // The list goes on working: inserts into both halves and a page of them all.
    document.Insert(10, "early");
    document.Insert(document.Count() - 5, "late");
    std::vector<std::string>& now = failed ? model : after;
    now.insert(now.begin() + 10, "early");
    now.insert(now.end() - 5, "late");
    ExpectSame(document, now);
    EXPECT_EQ(document.Text(), Joined(now));
  }
}

// A break written into a line is remembered even when giving its run records runs out of
// memory: the run's lines must not be found again by their breaks.
TEST(LineListOutOfMemoryTest, ABreakWrittenIntoALineIsNotForgottenWhenMemoryRunsOut) {
  std::vector<std::string> model = NumberedLines(128);
  TStringList document;
  document.SetText(WithBareBreaks(model));
  document.LineBytes(70)[2] = '\r';
  model[70][2] = '\r';
  bool failed = false;
  {
    // Moving to the first run settles the second, which needs records for it.
    FailingAllocations failing(1);
    try {
      document.LineView(0);
    } catch (const std::bad_alloc&) {
      failed = true;
    }
  }
  EXPECT_TRUE(failed);
  ExpectSame(document, model);
  EXPECT_EQ(document.Text(), Joined(model));
}

// Once the first batch of a page is made, the rest are made without allocating: on a pipe or a
// device a batch that is out cannot be taken back, so nothing may fail after it.
TEST(LineListOutOfMemoryTest, EveryBatchAfterTheFirstIsMadeWithoutAllocating) {
  // Untouched runs, runs with records, long lines that go out where they stand, lines of the
  // list's own and lines that lost their CR LF: several batches of every kind of piece.
  std::string file;
  std::vector<std::string> model;
  for (std::size_t i = 0; file.size() < (std::size_t{12} << 20); ++i) {
    std::string line =
        i % 97 == 5 ? std::string(5000 + i % 3000, 'L') : "line " + std::to_string(i);
    file += line + (i % 3 == 0 ? "\n" : "\r\n");
    model.push_back(std::move(line));
  }
  TStringList document;
  document.SetText(file);
  for (std::size_t i = 3; i < model.size(); i += 211) {
    const auto at = static_cast<std::ptrdiff_t>(i);
    document.Put(at, "put " + std::to_string(i));
    model[i] = "put " + std::to_string(i);
    document.ShortenLine(at + 1, 2);
    model[i + 1].resize(2);
  }
  const std::string expected = Joined(model);

  LinePage page(document);
  std::vector<std::string_view> pieces;
  std::string made;
  made.reserve(expected.size());
  ASSERT_TRUE(page.NextBatch(pieces));
  for (std::string_view piece : pieces) made += piece;
  std::size_t batches = 1;
  bool failed = false;
  {
    FailingAllocations failing(0);
    try {
      while (page.NextBatch(pieces)) {
        for (std::string_view piece : pieces) made += piece;
        ++batches;
      }
    } catch (const std::bad_alloc&) {
      failed = true;
    }
  }
  EXPECT_FALSE(failed);
  EXPECT_GT(batches, 3u);
  EXPECT_TRUE(made == expected);
}

// The staging blocks and the list of pieces are had before the first batch, sized for runs as
// the list cuts them. A run beyond that size (a different limit, a mistake in cutting) must end
// a batch inside it, not write past the blocks or grow the list of pieces once a batch is out.
TEST(LineListOutOfMemoryTest, ARunPastTheListsLimitIsPagedWithinWhatWasHadBeforehand) {
  struct Case {
    const char* name;
    std::size_t lines;
    std::size_t width;
    bool loaded;  // from a text with bare breaks, rather than given one by one
  };
  const Case cases[] = {
      // Each copied into a staging block: several blocks' worth.
      {"lines of the list's own, copied", 700, 4095, false},
      // Each a piece of its own with the shared CR LF: several lists of pieces' worth.
      {"long lines of the list's own", 1500, 4096, false},
      {"loaded lines that lose their bare break, copied", 700, 4000, true},
  };
  for (const Case& c : cases) {
    for (const bool untouched : {false, true}) {
      if (untouched && !c.loaded) continue;
      SCOPED_TRACE(testing::Message() << c.name << (untouched ? ", found by their breaks" : ""));
      std::vector<std::string> model;
      for (std::size_t i = 0; i < c.lines; ++i) {
        model.push_back(std::string(c.width - 1, static_cast<char>('a' + i % 26)) +
                        std::to_string(i % 10));
      }
      TStringList document;
      if (c.loaded) {
        document.SetText(WithBareBreaks(model));
      } else {
        for (const std::string& line : model) document.Add(line);
      }
      if (untouched) {
        LineListRuns::JoinIntoOneUntouchedRun(document);
      } else {
        LineListRuns::JoinIntoOneRunOfRecords(document);
      }
      ASSERT_EQ(LineListRuns::Sizes(document), std::vector<std::size_t>{c.lines});

      LinePage page(document);
      std::vector<std::string_view> pieces;
      std::string made;
      ASSERT_TRUE(page.NextBatch(pieces));
      for (std::string_view piece : pieces) made += piece;
      std::size_t batches = 1;
      std::string rest;
      rest.reserve(c.lines * (c.width + 2));
      bool failed = false;
      {
        FailingAllocations failing(0);
        try {
          while (page.NextBatch(pieces)) {
            for (std::string_view piece : pieces) rest += piece;
            ++batches;
          }
        } catch (const std::bad_alloc&) {
          failed = true;
        }
      }
      EXPECT_FALSE(failed);
      EXPECT_GT(batches, 2u);
      EXPECT_TRUE(made + rest == Joined(model));
    }
  }
}

}  // namespace
}  // namespace slimmk
