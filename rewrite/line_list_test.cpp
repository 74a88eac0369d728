/*
 * Checks how a TStringList takes text apart into lines, puts it together again and reports errors.
 * Text comes in from a real file in a TempDir, through SetText or as lines from ListOf; it goes
 * out through SaveToFile, Text or UnchangedText and is compared byte for byte. The split and save
 * tests fix one rule between them: a break ends a line, whatever its form, and goes out as CR LF.
 * The rest pin down which exception each failure raises, that the list survives it, and how edits
 * move the lines.
 */
#include "rewrite/line_list.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "classlib/exceptions.h"
#include "testing/full_disk.h"
#include "testing/temp_dir.h"

namespace slimmk {

namespace {

// Goes through Count and Get alone, so that a whole list can be compared with a V in one
// expectation.
std::vector<std::string> Lines(const TStringList& list) {
  std::vector<std::string> lines;
  for (std::ptrdiff_t i = 0; i < list.Count(); ++i) lines.push_back(list.Get(i));
  return lines;
}

// Takes the vector by value because each string is moved out of it into the list.
TStringList ListOf(std::vector<std::string> lines) {
  TStringList list;
  for (std::string& line : lines) list.Add(std::move(line));
  return list;
}

using V = std::vector<std::string>;

// One row of the table below. The name becomes part of the test's name, so gtest needs it unique
// and made of letters and digits only.
struct SplitCase {
  const char* name;
  // A std::string and not a char pointer, since some contents hold a NUL with more bytes after it.
  std::string content;
  V lines;
};

class SplitTest : public testing::TestWithParam<SplitCase> {};

// Loading goes through a real file: the splitting rules are what the user's file meets.
TEST_P(SplitTest, LoadsFileIntoLines) {
  TempDir dir;
  TStringList list;
  // Loading has to replace this line. The "Empty" case shows it best: the result must be no lines
  // at all, not this one.
  list.Add("left over from before");
  list.LoadFromFile(dir.Write("in.htm", GetParam().content));
  EXPECT_EQ(Lines(list), GetParam().lines);
}

using namespace std::string_literals;

// CR LF counts as one break, while a CR or LF on its own is a break too: "X\n\rY" breaks twice and
// gives "X", "" and "Y". A break closes its line and opens no further one, so "X\r\nY\r\n" has two
// lines, not three. The first NUL ends the text; the s suffix keeps the bytes behind it in the
// literal, which would otherwise stop there.
INSTANTIATE_TEST_SUITE_P(
    Breaks, SplitTest,
    testing::Values(
        SplitCase{"CrLfAfterEveryLine", "X\r\nY\r\n", V{"X", "Y"}},
        SplitCase{"NoBreakAfterLastLine", "X\r\nY", V{"X", "Y"}},
        SplitCase{"LoneLf", "X\nY", V{"X", "Y"}}, SplitCase{"LoneCr", "X\rY", V{"X", "Y"}},
        SplitCase{"LfCrIsTwoBreaks", "X\n\rY", V{"X", "", "Y"}},
        SplitCase{"CrCrLf", "X\r\r\nY", V{"X", "", "Y"}},
        SplitCase{"TwoCrLfAtEnd", "X\r\n\r\n", V{"X", ""}}, SplitCase{"OnlyCrLf", "\r\n", V{""}},
        SplitCase{"Empty", "", V{}}, SplitCase{"NulEndsText", "X\r\nY\0Z\r\n"s, V{"X", "Y"}},
        SplitCase{"NulFirst", "\0X"s, V{}}, SplitCase{"NulAfterBreak", "X\r\n\0Y"s, V{"X"}},
        SplitCase{"BlanksAndTabsKept", " a \t\r\n\tb\t", V{" a \t", "\tb\t"}},
        SplitCase{"ByteOrderMarkStaysInLineZero", "\xEF\xBB\xBFX\r\n", V{"\xEF\xBB\xBFX"}},
        SplitCase{"ShiftJisBytesUntouched", "\x82\xA8\x8B\x43\r\n\x95\x5C\n",
                  V{"\x82\xA8\x8B\x43", "\x95\x5C"}}),
    [](const testing::TestParamInfo<SplitCase>& info) { return info.param.name; });

TEST(LineListSave, WritesCrLfAfterEveryLine) {
  TempDir dir;
  // A list with one empty line and a list with no line must stay apart in the file: the first
  // gives two bytes, the second gives none.
  struct {
    V lines;
    std::string file;
  } cases[] = {
      {V{"X", "Y"}, "X\r\nY\r\n"}, {V{"X", "", "Y"}, "X\r\n\r\nY\r\n"}, {V{""}, "\r\n"}, {V{}, ""},
      {V{" a \t"}, " a \t\r\n"},
  };
  for (const auto& c : cases) {
    // The cases share one path, so a save must also replace a longer file: the eight bytes of the
    // second case are followed by the two of the third and the none of the fourth.
    std::string path = dir.File("out.htm");
    ListOf(c.lines).SaveToFile(path);
    EXPECT_EQ(ReadBytes(path), c.file);
  }
}

TEST(LineListSave, RoundTripNormalisesBreaks) {
  TempDir dir;
  // In the last row "a\n\rb\n\r" is read as "a", "", "b", "", because LF before CR makes two
  // breaks, and four lines go out.
  struct {
    std::string in, out;
  } cases[] = {
      {"a\r\nb\r\n", "a\r\nb\r\n"},  // already CR LF: unchanged
      {"a\r\nb", "a\r\nb\r\n"},      // last line gains its break
      {"a\nb\n", "a\r\nb\r\n"},
      {"a\rb\r", "a\r\nb\r\n"},
      {"a\n\rb\n\r", "a\r\n\r\nb\r\n\r\n"},  // LF CR gains an empty line
  };
  for (const auto& c : cases) {
    TStringList list;
    list.LoadFromFile(dir.Write("in.htm", c.in));
    list.SaveToFile(dir.File("out.htm"));
    EXPECT_EQ(ReadBytes(dir.File("out.htm")), c.out) << c.in;
  }
}

// Runs of lines that all end in CR LF go out as one piece, without their lines being found; a
// run with another break, or whose last line has none, or that the list changed, line by line.
// Either way the page is every line and CR LF.
TEST(LineListSave, RunsOfCrLfLinesAndTheOthersGiveTheSamePage) {
  using namespace std::string_literals;
  std::string crlf;
  for (int i = 0; i < 150; ++i) crlf += "line " + std::to_string(i) + "\r\n";
  struct Case {
    const char* name;
    std::string text;
  } cases[] = {
      {"all CR LF", crlf},
      {"a lone LF in the second run", crlf.substr(0, 700) + "x\n" + crlf},
      {"a lone CR at the end", crlf + "x\r"},
      {"no break after the last line", crlf + "x"},
      {"a NUL inside the last line", crlf + "x\0y\r\n"s},
      {"a NUL after a break", crlf + "\0y\r\n"s},
  };
  for (const Case& c : cases) {
    std::string expected;
    // Without a NUL, find gives npos and substr keeps the whole text.
    const std::string text = c.text.substr(0, c.text.find('\0'));
    for (std::size_t start = 0; start < text.size();) {
      std::size_t end = text.find_first_of("\r\n", start);
      if (end == std::string::npos) end = text.size();
      expected += text.substr(start, end - start) + "\r\n";
      // When the last line has no break, end is the size of the text. Comparing there is allowed
      // and finds no CR LF, so start moves one past the size and the loop ends.
      start = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
    }
    TStringList list;
    list.SetText(c.text);
    EXPECT_EQ(list.Text(), expected) << c.name;
    list.Put(70, "changed");
    list.Insert(1, "new");
    EXPECT_EQ(list.Get(71), "changed") << c.name;
    EXPECT_EQ(list.Get(1), "new") << c.name;
  }
}

// The text as loaded, for a reader that walks it whole, while the lines are those its breaks
// tell; once a line is changed, put in or taken out, the reader asks for the lines instead.
TEST(LineListText, UnchangedWhileTheLinesAreThoseOfTheBreaks) {
  using namespace std::string_literals;
  // Five lines: "a", "bb", "cc", "" and "d". The NUL ends the text, so "e" and its CR LF belong to
  // none of them.
  const std::string loaded = "a\r\nbb\ncc\r\n\r\nd\0e\r\n"s;
  struct Case {
    const char* name;
    std::function<void(TStringList&)> change;
    // What counts is whether the breaks still tell the lines, not whether bytes differ. Putting
    // "a" over "a" ends it, while a letter written in place does not; a line feed written in place
    // does, as the text would then show one line more.
    bool unchanged;
  } cases[] = {
      {"as loaded", [](TStringList&) {}, true},
      {"lines read", [](TStringList& l) { (void)l.Get(3), (void)l.LineView(1); }, true},
      {"bytes written in place", [](TStringList& l) { l.LineBytes(1)[0] = 'B'; }, true},
      {"a break written in place", [](TStringList& l) { l.LineBytes(1)[1] = '\n'; }, false},
      {"a line put", [](TStringList& l) { l.Put(0, "a"); }, false},
      {"a line put in", [](TStringList& l) { l.Insert(1, "x"); }, false},
      {"a line taken out", [](TStringList& l) { l.Delete(4); }, false},
      {"a line added", [](TStringList& l) { l.Add("x"); }, false},
      {"a line shortened", [](TStringList& l) { l.ShortenLine(1, 1); }, false},
      {"loaded again", [](TStringList& l) { l.Put(0, "x"), l.SetText("y\r\n"); }, true},
  };
  for (const Case& c : cases) {
    TStringList list;
    list.SetText(loaded);
    c.change(list);
    const TStringList::SplitText text = list.UnchangedText();
    EXPECT_EQ(text.unchanged, c.unchanged) << c.name;
    if (!text.unchanged) continue;
    std::string joined;
    for (std::ptrdiff_t i = 0; i < list.Count(); ++i) joined += list.Get(i) + "\n";
    std::string walked(text.text);
    // Takes out the CR and leaves the LF, so that both kinds of break in the loaded text look like
    // the "\n" of joined.
    for (std::size_t at; (at = walked.find("\r\n")) != std::string::npos;) walked.erase(at, 1);
    // The "d" has no break after it in the text, whereas joined puts one after each line.
    if (!walked.empty() && walked.back() != '\n') walked += '\n';
    EXPECT_EQ(walked, joined) << c.name;
    // Three CR LF stand before the NUL: after "a", after "cc" and for the empty line. The lone LF
    // after "bb" is not counted.
    EXPECT_EQ(text.crlf_breaks, std::string(c.name) == "loaded again" ? 1u : 3u) << c.name;
  }
}

TEST(LineListFiles, MissingFileIsOpenErrorAndKeepsList) {
  TempDir dir;
  TStringList list = ListOf({"kept"});
  std::string path = dir.File("missing.htm");
  try {
    list.LoadFromFile(path);
    // FAIL leaves the test at once, so the check of the kept line runs only after the expected
    // exception.
    FAIL() << "no error";
  } catch (const EFOpenError& e) {
    EXPECT_EQ(e.Argument(), path);
  }
  EXPECT_EQ(Lines(list), V{"kept"});
}

TEST(LineListFiles, MissingFolderIsCreateError) {
  TempDir dir;
  // The folder is never made, and saving is not expected to make it.
  std::string path = dir.File("no-such-folder/out.htm");
  EXPECT_THROW(ListOf({"a"}).SaveToFile(path), EFCreateError);
}

TEST(LineListFiles, FullDiskIsWriteError) {
  const char* full = FullDiskPath();
  if (!full) GTEST_SKIP() << "no full-disk device on this system";
  EXPECT_THROW(ListOf({"a", "b"}).SaveToFile(full), EWriteError);
}

// Every index operation checks before it changes anything, and names the index it was given.
TEST(LineListIndex, OutOfRangeRaisesWithIndexAndChangesNothing) {
  // With two lines, index 2 is the first that get, view, put and delete refuse. Insert accepts 2,
  // which appends, so its first bad index is 3.
  struct Case {
    const char* what;
    std::ptrdiff_t index;
    void (*op)(TStringList&, std::ptrdiff_t);
  } cases[] = {
      {"get count", 2, [](TStringList& l, std::ptrdiff_t i) { l.Get(i); }},
      {"get -1", -1, [](TStringList& l, std::ptrdiff_t i) { l.Get(i); }},
      {"view count", 2, [](TStringList& l, std::ptrdiff_t i) { l.LineView(i); }},
      {"view -1", -1, [](TStringList& l, std::ptrdiff_t i) { l.LineView(i); }},
      {"put count", 2, [](TStringList& l, std::ptrdiff_t i) { l.Put(i, "x"); }},
      {"delete count", 2, [](TStringList& l, std::ptrdiff_t i) { l.Delete(i); }},
      {"delete -1", -1, [](TStringList& l, std::ptrdiff_t i) { l.Delete(i); }},
      {"insert count+1", 3, [](TStringList& l, std::ptrdiff_t i) { l.Insert(i, "x"); }},
      {"insert -1", -1, [](TStringList& l, std::ptrdiff_t i) { l.Insert(i, "x"); }},
  };
  for (const Case& c : cases) {
    // A new list for each case, so that damage done by one operation cannot show up under the name
    // of another.
    TStringList list = ListOf({"a", "b"});
    try {
      c.op(list, c.index);
      ADD_FAILURE() << c.what << ": no error";
    } catch (const EStringListError& e) {
      EXPECT_EQ(e.Index(), c.index) << c.what;
      EXPECT_EQ(e.Argument(), std::to_string(c.index)) << c.what;
    }
    // The parentheses around V keep the macro from taking the comma between the braces as one
    // between its arguments.
    EXPECT_EQ(Lines(list), (V{"a", "b"})) << c.what;
  }
}

TEST(LineListIndex, EmptyListRaisesForIndexZero) {
  TStringList list;
  EXPECT_THROW(list.Get(0), EStringListError);
  EXPECT_THROW(list.Put(0, "x"), EStringListError);
  EXPECT_THROW(list.Delete(0), EStringListError);
}

TEST(LineListEdit, InsertPutDeleteAdd) {
  TStringList list = ListOf({"a", "b"});
  list.Insert(2, "end");  // before count: appends
  list.Insert(0, "front");
  list.Insert(2, "mid");
  EXPECT_EQ(Lines(list), (V{"front", "a", "mid", "b", "end"}));
  list.Put(1, "A");
  // After this the list is "A", "mid", "b", "end". Deleting index 3 drops "end", and Add returns
  // 3, the index of the new last line.
  list.Delete(0);
  list.Delete(3);
  EXPECT_EQ(list.Add("z"), 3);
  EXPECT_EQ(Lines(list), (V{"A", "mid", "b", "z"}));
}

TEST(LineListEdit, DuplicatesAndOrderAreKept) {
  TStringList list = ListOf({"b", "a", "b", "a"});
  EXPECT_EQ(Lines(list), (V{"b", "a", "b", "a"}));
}

TEST(LineListEdit, LinesAreValues) {
  TempDir dir;
  TStringList list = ListOf({"a", "b"});
  std::string line = list.Get(0);
  line[0] = 'X';
  // Long enough for a buffer of its own, overwritten in that same buffer afterwards.
  std::string given(100, 'c');
  list.Put(1, given);
  // The new text has the same length and fits the old buffer, so a list that held only a view of
  // the string would save Z's.
  given.assign(100, 'Z');
  list.SaveToFile(dir.File("out.htm"));
  EXPECT_EQ(ReadBytes(dir.File("out.htm")), "a\r\n" + std::string(100, 'c') + "\r\n");
}

}  // namespace

}  // namespace slimmk
