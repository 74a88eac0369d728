// Where the lowering is plain ASCII (on POSIX), the entry-line rules and the case-insensitive
// find work on the line's bytes in one pass, without lowered copies. Here they are held against
// the rules carried out one after the other with lowered copies, on many lines made of the
// pieces that matter.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "rewrite/byte_scan.h"
#include "rewrite/entry_lines.h"
#include "rewrite/line_edits.h"
#include "rewrite/line_list.h"
#include "testing/scan_width.h"
#include "testing/temp_dir.h"

namespace slimmk {

namespace {

// The rules one after the other with lowered copies: the reference.
std::string ReferenceRewrite(std::string line, bool open_in_new_window) {
  RewriteEntryLineByEachRule(line, open_in_new_window);
  return line;
}

// Lines made of the needles in several cases, their near misses, the bytes the search is
// anchored on, and Shift-JIS characters whose second byte is "_", "A" or "\".
std::vector<std::string> MadeUpLines(std::size_t count, std::uint32_t seed) {
  static const std::vector<std::string> kPieces = {"<DL>",
                                                   "<dl>",
                                                   "<Dl>",
                                                   "</DL>",
                                                   "</dL>",
                                                   "<DT>",
                                                   "<dt>",
                                                   "<dT>",
                                                   "<D",
                                                   "L>",
                                                   "</",
                                                   "DT",
                                                   "FOLDED ",
                                                   "folded ",
                                                   "FoLdEd ",
                                                   "FOLDED",
                                                   "FOLDED  ",
                                                   "ADD_DATE",
                                                   "add_date",
                                                   "Add_Date",
                                                   "ADD_",
                                                   "_DATE",
                                                   "ADD-DATE",
                                                   "=\"958021451\"",
                                                   ">",
                                                   ">",
                                                   "<",
                                                   "_",
                                                   " ",
                                                   "  ",
                                                   "a",
                                                   "H3",
                                                   "<A HREF=\"a.html\"",
                                                   "\x83_",
                                                   "\x83"
                                                   "A",
                                                   "\x83\\",
                                                   "\x82\xA0",
                                                   "LAST_VISIT=\"1\"",
                                                   "\t"};
  std::mt19937 random(seed);
  std::vector<std::string> lines;
  for (std::size_t i = 0; i < count; ++i) {
    std::string line;
    const std::size_t pieces = random() % 14;
    for (std::size_t j = 0; j < pieces; ++j) line += kPieces[random() % kPieces.size()];
    lines.push_back(std::move(line));
  }
  return lines;
}

// The one-pass rules run with the scan of the test's parameter.
using EntryLinesFastPathTest = WithScanWidth;

// The one-pass rules with the narrowest scan.
std::string PortableRewrite(std::string line, bool open_in_new_window) {
  const ScanWidth before = CurrentScan();
  ChooseScan(ScanWidth::kBlock16);
  RewriteEntryLine(line, open_in_new_window);
  ChooseScan(before);
  return line;
}

// Bytes that stand around the needles: anchors of the scans ("<", ">", "_"), letters of the
// needles, a lead byte, or nothing that matters.
std::string Filler(std::size_t size, std::size_t kind) {
  static const std::string kPatterns[] = {"x", "a_D>l<", "\x83_ DL", "dT>_"};
  const std::string& pattern = kPatterns[kind % std::size(kPatterns)];
  std::string filler;
  for (std::size_t i = 0; i < size; ++i) filler += pattern[i % pattern.size()];
  return filler;
}

TEST_P(EntryLinesFastPathTest, NeedlesAtEveryOffsetOfABlockAndAtTheLineEnd) {
  // Each needle from the first byte of a line to past the second 32-byte block, with 0 to 33
  // bytes behind it, so that it stands at every lane, across every block edge and at the end
  // of lines of every length around the block sizes.
  const std::string needles[] = {"<DL>",
                                 "<dl>",
                                 "</DL>",
                                 "</dL>",
                                 "<DT>",
                                 "<dT>",
                                 ">",
                                 "ADD_DATE",
                                 "add_Date",
                                 "FOLDED ADD_DATE",
                                 "Folded add_date",
                                 "FOLDED  ADD_DATE",
                                 "<DT><A HREF=\"a\" ADD_DATE=\"1\">t</A>",
                                 "<DT><H3 FOLDED ADD_DATE=\"1\">f</H3>",
                                 "<D",
                                 "</D",
                                 "ADD_DAT",
                                 "OLDED ADD_DATE"};
  const std::size_t behind[] = {0, 1, 2, 3, 4, 5, 7, 8, 9, 15, 16, 17, 31, 32, 33};
  for (const std::string& needle : needles) {
    for (std::size_t before = 0; before <= 72; ++before) {
      for (std::size_t after : behind) {
        for (std::size_t kind = 0; kind < 4; ++kind) {
          const std::string line = Filler(before, kind) + needle + Filler(after, kind + 1);
          for (bool new_window : {false, true}) {
            std::string fast = line;
            RewriteEntryLine(fast, new_window);
            ASSERT_EQ(fast, ReferenceRewrite(line, new_window))
                << "line: " << line << "\nnew window: " << new_window;
            ASSERT_EQ(fast, PortableRewrite(line, new_window)) << "line: " << line;
          }
        }
      }
    }
  }
}

TEST_P(EntryLinesFastPathTest, EachLineComesOutAsTheRulesOneAfterTheOtherMakeIt) {
  for (bool new_window : {false, true}) {
    for (const std::string& line : MadeUpLines(200000, new_window ? 7 : 8)) {
      std::string fast = line;
      RewriteEntryLine(fast, new_window);
      ASSERT_EQ(fast, ReferenceRewrite(line, new_window))
          << "line: " << line << "\nnew window: " << new_window;
    }
  }
}

TEST_P(EntryLinesFastPathTest, TheDocumentPassEditsLinesWhereTheyStandAndSavesTheSamePage) {
  // Lines that shrink are edited in the loaded buffer; those that grow (a target attribute
  // longer than the cut) are stored anew. Both have to reach the saved page.
  TempDir dir;
  const std::vector<std::string> lines = MadeUpLines(20000, 11);
  std::string file;
  for (const std::string& line : lines) file += line + "\r\n";
  const std::string path = dir.Write("in.htm", file);
  for (bool new_window : {false, true}) {
    TStringList document;
    document.LoadFromFile(path);
    RewriteEntryLines(document, new_window);
    std::string expected;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      const std::string want = ReferenceRewrite(lines[i], new_window);
      ASSERT_EQ(document.Get(static_cast<std::ptrdiff_t>(i)), want) << "line " << i;
      expected += want + "\r\n";
    }
    document.SaveToFile(dir.File("out.htm"));
    EXPECT_EQ(ReadBytes(dir.File("out.htm")), expected);
  }
}

INSTANTIATE_TEST_SUITE_P(Widths, EntryLinesFastPathTest, testing::ValuesIn(kAllScanWidths),
                         ScanWidthName);

TEST(EntryLinesFastPathTest, CaseInsensitiveFindMatchesTheFindOnLoweredCopies) {
  const std::vector<std::string> needles = {
      "<DL>", "</DL>", "<DT>", "FOLDED ADD_DATE", "ADD_DATE", "<!DOCTYPE NETSCAPE-Bookmark-file-1>",
      "a",    "A",     "_",    "\x83_",           "dd",       ">"};
  for (const std::string& line : MadeUpLines(50000, 12)) {
    for (const std::string& needle : needles) {
      ASSERT_EQ(PosNoCase(needle, line), PosInLoweredCopies(needle, line))
          << "needle: " << needle << "\nline: " << line;
    }
  }
}

TEST(EntryLinesFastPathTest, BlockMatchesGiveTheBitOfEveryMatchingByte) {
  // Against a byte loop, for the instruction set in use and for the portable fallback.
  std::mt19937 random(4);
  static const char kBytes[] = {'<', '>', '_', 'a', '\r', '\n', '\0', '\x80', '\xFF', '\x3E'};
  for (int round = 0; round < 20000; ++round) {
    char bytes[16];
    for (char& b : bytes) b = kBytes[random() % sizeof kBytes];
    std::uint32_t want_tags = 0, want_breaks = 0;
    for (int k = 0; k < 16; ++k) {
      if (bytes[k] == '<' || bytes[k] == '>') want_tags |= 1u << k;
      if (bytes[k] == '\r' || bytes[k] == '\n' || bytes[k] == '\0') want_breaks |= 1u << k;
    }
    const Block16 block(bytes);
    ASSERT_EQ((block.Matches<'<', '>'>()), want_tags);
    ASSERT_EQ((block.PortableMatches<'<', '>'>()), want_tags);
    ASSERT_EQ((block.Matches<'\r', '\n', '\0'>()), want_breaks);
    ASSERT_EQ((block.PortableMatches<'\r', '\n', '\0'>()), want_breaks);
  }
}

}  // namespace

}  // namespace slimmk
