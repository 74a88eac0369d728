/*
 * Pins down how a command line is cut into tokens. A table of lines goes through FirstArgument,
 * one test per row, and covers quotes, separators and bytes outside ASCII. The tests after it call
 * CommandLineToken directly, to follow what is left of an overlong token and to reach the
 * program's name and indexes past the end.
 */
#include "app/command_line.h"

#include <gtest/gtest.h>

namespace slimmk {

namespace {

struct FirstArgumentCase {
  // Becomes the last part of the test's name, so it must be unique in the table and hold only
  // letters, digits and underscores.
  const char* name;
  // A std::string, since a line may hold a NUL: NulEndsLine gives its length, 11 bytes up to the
  // space, the NUL and 7 for the file name, 19 in all.
  std::string command_line;
  std::string first_argument;
};

// Test names stay readable: a case prints as its name.
void PrintTo(const FirstArgumentCase& c, std::ostream* os) { *os << c.name; }

class FirstArgumentTest : public testing::TestWithParam<FirstArgumentCase> {};

TEST_P(FirstArgumentTest, TakesTokenOne) {
  // Token 1 is reached by reading token 0 first, so a row with a quoted program name also checks
  // that its spaces do not split it.
  EXPECT_EQ(FirstArgument(GetParam().command_line), GetParam().first_argument);
}

// Exactly as long as a token may be; one more byte would start the next token.
const std::string kLong(kMaxCommandLineToken, 'a');

// Quote pairs count as space only between tokens. In QuotePairThenQuotedRun the first two of three
// quotes are skipped and the third opens the run "a b"; in QuotePairInsideTokenDropped the pair is
// an empty run inside the token, so a and b join. In QuotedTokenAtLimit the limit is reached
// before the closing quote, which stays unread and so does not show in token 1.
INSTANTIATE_TEST_SUITE_P(
    Rules, FirstArgumentTest,
    testing::Values(
        FirstArgumentCase{"NoArgument", "Slimmk.exe", ""},
        FirstArgumentCase{"OnlyTrailingSpace", "Slimmk.exe   ", ""},
        FirstArgumentCase{"Plain", "Slimmk.exe C:\\a\\fav.htm", "C:\\a\\fav.htm"},
        FirstArgumentCase{"QuotedProgramName", "\"C:\\Program Files\\Slimmk.exe\" fav.htm",
                          "fav.htm"},
        FirstArgumentCase{"QuotedWithSpaces", "Slimmk.exe \"C:\\My Docs\\fav.htm\"",
                          "C:\\My Docs\\fav.htm"},
        FirstArgumentCase{"QuotesJoinPieces", "Slimmk.exe C:\\\"My Docs\"\\fav.htm",
                          "C:\\My Docs\\fav.htm"},
        FirstArgumentCase{"BackslashBeforeClosingQuote", "Slimmk.exe \"C:\\My Docs\\\" next",
                          "C:\\My Docs\\"},
        FirstArgumentCase{"BackslashEscapesNothing", "Slimmk.exe a\\\"b c\"", "a\\b c"},
        FirstArgumentCase{"QuotePairIsSpace", "Slimmk.exe \"\" fav.htm", "fav.htm"},
        FirstArgumentCase{"OnlyQuotePair", "Slimmk.exe \"\"", ""},
        FirstArgumentCase{"QuotePairsBeforeToken", "Slimmk.exe \"\"\"\"x", "x"},
        FirstArgumentCase{"QuotePairThenQuotedRun", "Slimmk.exe \"\"\"a b\"", "a b"},
        FirstArgumentCase{"QuotePairInsideTokenDropped", "Slimmk.exe a\"\"b", "ab"},
        // Inside a quoted run "" closes the run and opens the next one: the two
        // runs join, and no quote is kept (the C runtime would keep one).
        FirstArgumentCase{"QuotePairInsideQuotedRunDropped", "Slimmk.exe \"a\"\"b\"", "ab"},
        FirstArgumentCase{"QuotePairInsideQuotedPath", "Slimmk.exe \"C:\\x\"\"y z\" next",
                          "C:\\xy z"},
        FirstArgumentCase{"QuotePairEndsQuotedRunBeforeSpace", "Slimmk.exe \"a\"\" b\" c", "a b"},
        FirstArgumentCase{"UnclosedQuoteRunsToEnd", "Slimmk.exe \"a b\tc", "a b\tc"},
        FirstArgumentCase{"LoneQuoteAtEnd", "Slimmk.exe \"", ""},
        FirstArgumentCase{"TwoPathsTakeFirst", "Slimmk.exe one.htm two.htm", "one.htm"},
        FirstArgumentCase{"ControlBytesSeparate",
                          "Slimmk.exe\t\x01\x1f"
                          "fav.htm\x02x",
                          "fav.htm"},
        FirstArgumentCase{"NulEndsLine", std::string("Slimmk.exe \0fav.htm", 19), ""},
        // ソ is 0x83 0x5C: its second byte is a backslash and stays part of the token.
        FirstArgumentCase{"DoubleByteCharactersWhole",
                          "Slimmk.exe \x83\x5C\x83t\x83g\\\x82\xA8.htm \x82\xA0",
                          "\x83\x5C\x83t\x83g\\\x82\xA8.htm"},
        FirstArgumentCase{"HighBytesAreNotSpace", "Slimmk.exe \xA0\xFF", "\xA0\xFF"},
        FirstArgumentCase{"TokenAtLimit", "Slimmk.exe " + kLong + " next", kLong},
        FirstArgumentCase{"QuotedTokenAtLimit", "Slimmk.exe \"" + kLong + "\" next", kLong}),
    [](const testing::TestParamInfo<FirstArgumentCase>& info) { return info.param.name; });

TEST(CommandLineTokenTest, LongTokenGoesOnAsNextToken) {
  // No separator stands between the last a and "bc": the cut alone ends token 1, and the space
  // before d ends token 2.
  std::string line = "Slimmk.exe " + kLong + "bc d";
  EXPECT_EQ(CommandLineToken(line, 1), kLong);
  EXPECT_EQ(CommandLineToken(line, 2), "bc");
  EXPECT_EQ(CommandLineToken(line, 3), "d");
}

TEST(CommandLineTokenTest, LongQuotedRunIsCutAndGoesOnUnquoted) {
  std::string line = "Slimmk.exe \"" + kLong + "b c\" d";
  EXPECT_EQ(CommandLineToken(line, 1), kLong);
  // The rest of the run is no longer quoted: its space separates, its quote opens a new run.
  EXPECT_EQ(CommandLineToken(line, 2), "b");
  // After c the former closing quote opens a run that takes the space and d up to the end of the
  // line.
  EXPECT_EQ(CommandLineToken(line, 3), "c d");
}

TEST(CommandLineTokenTest, ProgramNameIsTokenZero) {
  EXPECT_EQ(CommandLineToken("\"C:\\Program Files\\Slimmk.exe\" fav.htm", 0),
            "C:\\Program Files\\Slimmk.exe");
  // Reading past the end is harmless: the first of six reads takes the name, the other five give
  // empty tokens.
  EXPECT_EQ(CommandLineToken("Slimmk.exe", 5), "");
}

}  // namespace

}  // namespace slimmk
