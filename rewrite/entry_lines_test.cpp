#include "rewrite/entry_lines.h"

#include <gtest/gtest.h>

#include <string>

#include "rewrite/line_list.h"

namespace slimmk {

namespace {

struct RuleCase {
  std::string line;
  std::string same_window;  // the result when links stay in the same window
  std::string new_window;   // the result when links open in the program's window
};

void ExpectRules(const RuleCase& c) {
  std::string line = c.line;
  RewriteEntryLine(line, false);
  EXPECT_EQ(line, c.same_window) << "same window: " << c.line;
  line = c.line;
  RewriteEntryLine(line, true);
  EXPECT_EQ(line, c.new_window) << "new window: " << c.line;
}

TEST(EntryLineRules, ExportLayout) {
  const RuleCase cases[] = {
      {"<DT><H3 FOLDED ADD_DATE=\"958021451\">News</H3>", "<LI><H3>News</H3>", "<LI><H3>News</H3>"},
      {"<DT><A HREF=\"a.html\" ADD_DATE=\"958021451\" LAST_VISIT=\"958021452\" "
       "LAST_MODIFIED=\"958021451\">Title</A>",
       "<LI><A HREF=\"a.html\">Title</A>", "<LI><A HREF=\"a.html\" TARGET=\"Slimmk\">Title</A>"},
      {"<DL><p>", "<UL><p>", "<UL><p>"},
      {"</DL><p>", "</UL><p>", "</UL><p>"},
      {"    <DT><H3 FOLDED ADD_DATE=\"958021451\">News</H3>", "    <LI><H3>News</H3>",
       "    <LI><H3>News</H3>"},
      {"\t<DT><A HREF=\"x\" ADD_DATE=\"1\">x</A>", "\t<LI><A HREF=\"x\">x</A>",
       "\t<LI><A HREF=\"x\" TARGET=\"Slimmk\">x</A>"},
  };
  for (const RuleCase& c : cases) ExpectRules(c);
}

TEST(EntryLineRules, LetterCaseOfTagsAndAttributes) {
  const RuleCase cases[] = {
      {"<dl><p>", "<Ul><p>", "<Ul><p>"},
      {"</dl><p>", "</Ul><p>", "</Ul><p>"},
      {"<Dl>", "<Ul>", "<Ul>"},
      {"<dt>", "<LI>", "<LI>"},
      {"<Dt>", "<LI>", "<LI>"},
      {"<dt><a href=\"a.html\" add_date=\"1\">t</a>", "<LI><a href=\"a.html\">t</a>",
       "<LI><a href=\"a.html\" TARGET=\"Slimmk\">t</a>"},
      {"<dt><h3 folded add_date=\"1\">f</h3>", "<LI><h3>f</h3>", "<LI><h3>f</h3>"},
  };
  for (const RuleCase& c : cases) ExpectRules(c);
}

TEST(EntryLineRules, OnlyTheFirstOccurrenceOfEachRule) {
  const RuleCase cases[] = {
      {"<DL><DL>", "<UL><DL>", "<UL><DL>"},
      {"<DT><DT>", "<LI><DT>", "<LI><DT>"},
      {"</DL></DL>", "</UL></DL>", "</UL></DL>"},
      {"</DL><DL>", "</UL><UL>", "</UL><UL>"},
      {"<DL></DL>", "<UL></UL>", "<UL></UL>"},
      {"<DT><A HREF=\"a\" ADD_DATE=\"1\">A</A><A HREF=\"b\" ADD_DATE=\"2\">B</A>",
       "<LI><A HREF=\"a\">A</A><A HREF=\"b\" ADD_DATE=\"2\">B</A>",
       "<LI><A HREF=\"a\" TARGET=\"Slimmk\">A</A><A HREF=\"b\" ADD_DATE=\"2\">B</A>"},
  };
  for (const RuleCase& c : cases) ExpectRules(c);
}

// The closing ">" is looked for behind the line's first ">", not behind the attribute.
TEST(EntryLineRules, DateCutBoundaries) {
  const RuleCase cases[] = {
      // No ">" behind the first one: the cut runs to the end of the line.
      {"<DT><A HREF=\"a.html\" ADD_DATE=\"1\"", "<LI><A HREF=\"a.html\"",
       "<LI><A HREF=\"a.html\" TARGET=\"Slimmk\""},
      // No entry marker: the search starts behind the tag's own ">".
      {"<A HREF=\"a.html\" ADD_DATE=\"1\">Title</A>", "<A HREF=\"a.html\">",
       "<A HREF=\"a.html\" TARGET=\"Slimmk\">"},
      {"<H3 FOLDED ADD_DATE=\"1\">News</H3>", "<H3>", "<H3>"},
      {"<A HREF=\"a.html\" ADD_DATE=\"1\">", "<A HREF=\"a.html\"",
       "<A HREF=\"a.html\" TARGET=\"Slimmk\""},
      // A ">" between the first ">" and the attribute: nothing is cut.
      {"<DT><A HREF=\"a>b.html\" ADD_DATE=\"1\">T</A>",
       "<LI><A HREF=\"a>b.html\" ADD_DATE=\"1\">T</A>",
       "<LI><A HREF=\"a>b.html\" TARGET=\"Slimmk\" ADD_DATE=\"1\">T</A>"},
      // The needle outside any tag still counts.
      {"<DT><A HREF=\"a.html\">ADD_DATE</A>", "<LI><A HREF=\"a.html\">ADD_DATE</A>",
       "<LI><A HREF=\"a.html\" TARGET=\"Slimmk\">ADD_DATE</A>"},
      // The needle begins the line: nothing is cut; the attribute goes in front.
      {"ADD_DATE=\"1\">x", "ADD_DATE=\"1\">x", " TARGET=\"Slimmk\"ADD_DATE=\"1\">x"},
      {"FOLDED ADD_DATE=\"1\">x", "FOLDED ADD_DATE=\"1\">x", "FOLDED ADD_DATE=\"1\">x"},
      // No ">" at all in the line: the cut runs to its end.
      {"x ADD_DATE=1", "x", "x TARGET=\"Slimmk\""},
      // The only ">" is the line's last byte and stands before the attribute.
      {"a> ADD_DATE", "a>", "a> TARGET=\"Slimmk\""},
  };
  for (const RuleCase& c : cases) ExpectRules(c);
}

TEST(EntryLineRules, FolderHeadingsAndLinksAreToldApartByFolded) {
  const RuleCase cases[] = {
      {"<DT><H3 ADD_DATE=\"1\">News</H3>", "<LI><H3>News</H3>",
       "<LI><H3 TARGET=\"Slimmk\">News</H3>"},
      {"<DT><H3 ADD_DATE=\"1\" FOLDED>News</H3>", "<LI><H3>News</H3>",
       "<LI><H3 TARGET=\"Slimmk\">News</H3>"},
      // Exactly one blank between the two words; the cut takes one byte before the attribute.
      {"<DT><H3 FOLDED  ADD_DATE=\"1\">N</H3>", "<LI><H3 FOLDED >N</H3>",
       "<LI><H3 FOLDED  TARGET=\"Slimmk\">N</H3>"},
      {"<DT><H3 FOLDED\tADD_DATE=\"1\">N</H3>", "<LI><H3 FOLDED>N</H3>",
       "<LI><H3 FOLDED TARGET=\"Slimmk\">N</H3>"},
  };
  for (const RuleCase& c : cases) ExpectRules(c);
}

TEST(EntryLineRules, LinesWithoutNeedlesStay) {
  for (const char* line : {"", "<p>", "<DD>A description", "<TITLE>x</TITLE>", "<!-- c -->",
                           "<DLX>", "<D L>", "DATE", "ADD_DAT"}) {
    ExpectRules({line, line, line});
  }
}

// Shift-JIS second bytes take values of ASCII letters and "\"; they must not make or break
// a match, and the bytes around the edits stay as they were.
TEST(EntryLineRules, ShiftJisTitlesSurvive) {
  // ニュース has the second bytes 0x6A ("j") and 0x85; 表 is 0x95 0x5C ("\").
  const std::string news = "\x83j\x83\x85\x81[\x83X";
  const std::string table = "\x95\\";
  const RuleCase cases[] = {
      {"<DT><H3 FOLDED ADD_DATE=\"1\">" + news + "</H3>", "<LI><H3>" + news + "</H3>",
       "<LI><H3>" + news + "</H3>"},
      {"<DT><A HREF=\"http://x/" + table + "\" ADD_DATE=\"1\">" + table + news + "</A>",
       "<LI><A HREF=\"http://x/" + table + "\">" + table + news + "</A>",
       "<LI><A HREF=\"http://x/" + table + "\" TARGET=\"Slimmk\">" + table + news + "</A>"},
      // A tag letter that is a second byte ("D" of 0x82 0x44) does not make a tag.
      {"<\x82\x44L>", "<\x82\x44L>", "<\x82\x44L>"},
  };
  for (const RuleCase& c : cases) ExpectRules(c);
}

// Matching is by bytes on every system: a lead byte right before a tag does not hide it.
TEST(EntryLineRules, LeadByteRightBeforeATag) {
  ExpectRules({"\x82<DL>\x82<DT>", "\x82<UL>\x82<LI>", "\x82<UL>\x82<LI>"});
}

TEST(EntryLineRules, LongLines) {
  const std::string title(100000, 'x');
  ExpectRules({"<DT><A HREF=\"a\" ADD_DATE=\"1\">" + title + "</A>",
               "<LI><A HREF=\"a\">" + title + "</A>",
               "<LI><A HREF=\"a\" TARGET=\"Slimmk\">" + title + "</A>"});
}

TEST(EntryLinesPass, VisitsEveryLineAndKeepsTheCount) {
  TStringList document;
  for (const char* line : {"<DL><p>", "<DT><A HREF=\"a\" ADD_DATE=\"1\">a</A>", "", "</DL><p>"}) {
    document.Add(line);
  }
  RewriteEntryLines(document, true);
  ASSERT_EQ(document.Count(), 4);
  EXPECT_EQ(document.Get(0), "<UL><p>");
  EXPECT_EQ(document.Get(1), "<LI><A HREF=\"a\" TARGET=\"Slimmk\">a</A>");
  EXPECT_EQ(document.Get(2), "");
  EXPECT_EQ(document.Get(3), "</UL><p>");
}

TEST(EntryLinesPass, EmptyDocument) {
  TStringList document;
  RewriteEntryLines(document, true);
  EXPECT_EQ(document.Count(), 0);
}

}  // namespace

}  // namespace slimmk
