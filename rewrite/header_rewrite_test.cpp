/*
 * Runs RewriteHeader on numbered dummy lines, so the result shows which of them survive, and
 * checks the index reported when the document is too short.
 */
#include "rewrite/header_rewrite.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "classlib/exceptions.h"
#include "rewrite/line_list.h"

namespace slimmk {

namespace {

const std::string kTitle = "<TITLE>\x82\xA8\x8B\x43\x82\xC9\x93\xFC\x82\xE8</TITLE>";
const std::string kHeading = "<H1>\x82\xA8\x8B\x43\x82\xC9\x93\xFC\x82\xE8</H1>";
const std::string kCredit = "<!-- Reduced by Slimmark v0.5 -->";
const std::string kHomePage = std::string("<!-- ") + SLIMMK_HOME_PAGE_URL + " -->";

TStringList Numbered(int count) {
  TStringList document;
  for (int i = 0; i < count; ++i) document.Add("line " + std::to_string(i));
  return document;
}

std::vector<std::string> Lines(const TStringList& list) {
  std::vector<std::string> lines;
  for (std::ptrdiff_t i = 0; i < list.Count(); ++i) lines.push_back(list.Get(i));
  return lines;
}

TEST(HeaderRewrite, ReplacesTheExportHead) {
  TStringList document = Numbered(8);
  RewriteHeader(document);
  EXPECT_EQ(Lines(document), (std::vector<std::string>{kCredit, kHomePage, "", kTitle, kHeading,
                                                       "line 6", "line 7"}));
}

// Four of the six lines are deleted and the other two overwritten; with the three inserted, five
// remain.
TEST(HeaderRewrite, SixLinesGiveTheFiveHeadLinesOnly) {
  TStringList document = Numbered(6);
  RewriteHeader(document);
  EXPECT_EQ(Lines(document), (std::vector<std::string>{kCredit, kHomePage, "", kTitle, kHeading}));
}

// With up to four lines, a deletion or the first Put fails at index 0. With five, one line is left
// after the deletions: Put(0) succeeds and Put(1) raises with index 1.
TEST(HeaderRewrite, TooShortRaisesIndexError) {
  struct {
    int lines;
    std::ptrdiff_t index;
  } cases[] = {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 1}};
  for (const auto& c : cases) {
    TStringList document = Numbered(c.lines);
    try {
      RewriteHeader(document);
      ADD_FAILURE() << c.lines << " lines: no error";
    } catch (const EStringListError& e) {
      EXPECT_EQ(e.Index(), c.index) << c.lines << " lines";
    }
  }
}

}  // namespace

}  // namespace slimmk
