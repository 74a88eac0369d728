// The line list keeps loaded lines in the buffer the file was read into, lines given to it in
// blocks of their own, and gathers the page for saving where the lines stand. Whatever the mix,
// it has to behave as a plain list of strings: a model list of strings gets the same random
// operations and the two are compared after each save.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "rewrite/entry_lines.h"
#include "rewrite/line_list.h"
#include "testing/temp_dir.h"

namespace slimmk {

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
  // Every line grows by a byte on saving, so the page cannot be gathered in the loaded buffer.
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

}  // namespace slimmk
