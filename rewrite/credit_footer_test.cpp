/*
 * Checks the footer line by line against a fixed timestamp, so that the expected text can be
 * written out in full.
 */
#include "rewrite/credit_footer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rewrite/line_list.h"
#include "stamps/timestamp.h"
#include "testing/fixtures.h"

namespace slimmk {

namespace {

class CreditFooterTest : public testing::Test {
 protected:
  // Built anew for each test, so separators set in one do not reach another.
  TimestampSource timestamp_ = FixedTimestamp();
};

TEST_F(CreditFooterTest, AppendsSevenLines) {
  TStringList document;
  // Shows that the footer goes behind existing lines.
  document.Add("kept");
  AppendCreditFooter(document, timestamp_);
  std::vector<std::string> lines;
  for (std::ptrdiff_t i = 0; i < document.Count(); ++i) lines.push_back(document.Get(i));
  EXPECT_EQ(lines,
            (std::vector<std::string>{"kept", "", "<HR>", "<FONT SIZE=\"2\">",
                                      std::string("Reduced by <A HREF=\"") + SLIMMK_HOME_PAGE_URL +
                                          "\">Slimmark v0.5</A>",
                                      "<BR>", "Last Modified: 2000/01/02 03:04:05", "</FONT>"}));
}

TEST_F(CreditFooterTest, UsesTheSeparatorsInForceWhenBuilt) {
  TStringList document;
  timestamp_.SetSeparators(DateTimeSeparators{'-', '.'});
  AppendCreditFooter(document, timestamp_);
  ASSERT_EQ(document.Count(), 7);
  EXPECT_EQ(document.Get(5), "Last Modified: 2000-01-02 03.04.05");
}

}  // namespace

}  // namespace slimmk
