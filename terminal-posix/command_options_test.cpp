/*
 * Runs ParseCommandOptions on tables of argument lists, given without the program's name, and
 * looks through the help text. Accepted lines are compared field by field. Mistakes fall into two
 * groups: those explained in `error`, and those that getopt prints on standard error while `error`
 * stays empty. The expected messages are the English ones, and getopt's are in glibc's wording, so
 * the tests need a locale that gives both. Every parse starts afresh, so the rows do not depend on
 * their order.
 */
#include "terminal-posix/command_options.h"

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace slimmk {

namespace {

using Action = CommandOptions::Action;

// One command line and what it must give. The rows fill the members by position, so a new member
// belongs at the end with a default, as the last two have; rows that don't need them can stop
// early.
struct Accepted {
  std::vector<std::string> arguments;
  Action action;
  // No value means that neither window option was given, which is not the same as false, the
  // result of --same-window.
  std::optional<bool> open_in_new_window;
  std::optional<std::string> output;
  std::string path;
  // What Batch() must return. It does not follow from the action: "-h" gives false, but "-hofile"
  // true, because it sets an output.
  bool batch;
  std::optional<std::string> output_dir = std::nullopt;
  std::vector<std::string> paths = {};  // empty: just `path`, if any
};

// Some rows rest on how getopt reads words. "-Vh" is -V and then -h; "-hofile" is -h and then -o
// with the rest, "file", as its value. "--sa" and "--new" work because just one long name starts
// with each, so a new option that shares such a beginning would break these rows.
TEST(CommandOptionsTest, AcceptedCommandLines) {
  const Accepted cases[] = {
      {{}, Action::kConvert, std::nullopt, std::nullopt, "", false},
      {{"favorites.htm"}, Action::kConvert, std::nullopt, std::nullopt, "favorites.htm", false},
      // Without options later arguments stay ignored, unless they look like options.
      {{"a.htm", "b.htm", "-"},
       Action::kConvert,
       std::nullopt,
       std::nullopt,
       "a.htm",
       false,
       std::nullopt,
       {"a.htm", "b.htm", "-"}},
      {{""}, Action::kConvert, std::nullopt, std::nullopt, "", false, std::nullopt, {""}},
      // Without options "-" is a file of that name, as it always was.
      {{"-"}, Action::kConvert, std::nullopt, std::nullopt, "-", false},
      {{"--", "-odd name.htm"},
       Action::kConvert,
       std::nullopt,
       std::nullopt,
       "-odd name.htm",
       false},
      {{"--new-window", "f.htm"}, Action::kConvert, true, std::nullopt, "f.htm", true},
      {{"--same-window", "f.htm"}, Action::kConvert, false, std::nullopt, "f.htm", true},
      // The last of two contradicting answers counts, as with most GNU tools.
      {{"--new-window", "--same-window"}, Action::kConvert, false, std::nullopt, "", true},
      // Unambiguous prefixes of long options.
      {{"--new", "--output=out.htm", "f.htm"}, Action::kConvert, true, "out.htm", "f.htm", true},
      {{"--sa", "f.htm"}, Action::kConvert, false, std::nullopt, "f.htm", true},
      {{"-o", "out.htm", "f.htm"}, Action::kConvert, std::nullopt, "out.htm", "f.htm", true},
      {{"-oout.htm", "f.htm"}, Action::kConvert, std::nullopt, "out.htm", "f.htm", true},
      {{"--output", "out.htm"}, Action::kConvert, std::nullopt, "out.htm", "", true},
      {{"--output=out.htm"}, Action::kConvert, std::nullopt, "out.htm", "", true},
      {{"--output=a=b.htm"}, Action::kConvert, std::nullopt, "a=b.htm", "", true},
      {{"-o", "-", "f.htm"}, Action::kConvert, std::nullopt, "-", "f.htm", true},
      // Standard input holds the export: every question is answered by an option.
      {{"--same-window", "-o", "-", "-"}, Action::kConvert, false, "-", "-", true},
      // An option's value is taken as it is, even when it looks like an option.
      {{"-o", "--new-window", "f.htm"},
       Action::kConvert,
       std::nullopt,
       "--new-window",
       "f.htm",
       true},
      {{"--output-dir=out", "a.htm", "sub/b.htm"},
       Action::kConvert,
       std::nullopt,
       std::nullopt,
       "a.htm",
       true,
       "out",
       {"a.htm", "sub/b.htm"}},
      {{"--same-window", "--output-d", "out", "a.htm"},
       Action::kConvert,
       false,
       std::nullopt,
       "a.htm",
       true,
       "out"},
      {{"-h"}, Action::kHelp, std::nullopt, std::nullopt, "", false},
      {{"--help", "f.htm"}, Action::kHelp, std::nullopt, std::nullopt, "f.htm", false},
      {{"-V"}, Action::kVersion, std::nullopt, std::nullopt, "", false},
      {{"--version"}, Action::kVersion, std::nullopt, std::nullopt, "", false},
      {{"--vers"}, Action::kVersion, std::nullopt, std::nullopt, "", false},
      {{"-Vh"}, Action::kHelp, std::nullopt, std::nullopt, "", false},
      {{"--help", "--version"}, Action::kHelp, std::nullopt, std::nullopt, "", false},
      {{"-hofile"}, Action::kHelp, std::nullopt, "file", "", true},
  };
  for (const Accepted& c : cases) {
    std::string joined;
    // The brackets make empty arguments and blanks visible in a failure's trace: "-o" followed by
    // "a b" shows as [-o][a b].
    for (const std::string& a : c.arguments) joined += "[" + a + "]";
    SCOPED_TRACE(joined);
    CommandOptions options;
    std::string error;
    // After a refused line the fields would say nothing, so this ends the whole test instead of
    // going on to compare them.
    ASSERT_TRUE(ParseCommandOptions(c.arguments, &options, &error)) << error;
    EXPECT_EQ(options.action, c.action);
    // Compares the optionals themselves, so a missing answer does not pass for false.
    EXPECT_EQ(options.open_in_new_window, c.open_in_new_window);
    EXPECT_EQ(options.output, c.output);
    EXPECT_EQ(options.output_dir, c.output_dir);
    EXPECT_EQ(options.path, c.path);
    std::vector<std::string> paths = c.paths;
    // A row with one FILE leaves `paths` out and gets it from `path`: "f.htm" expects {"f.htm"}.
    // The row with an empty argument must list {""} itself, since its empty `path` would otherwise
    // stand for no FILE at all.
    if (paths.empty() && !c.path.empty()) paths = {c.path};
    EXPECT_EQ(options.paths, paths);
    EXPECT_EQ(options.Batch(), c.batch);
  }
}

// The rows with an empty value or a malformed PATH fail in Apply, the others in CheckFiles once
// all options are read. `--classic -o p.htm a.htm b.htm` is refused for its two FILEs alone: with
// --output-dir in place of -o it would pass, as each FILE then makes its own page.
TEST(CommandOptionsTest, MistakesAreExplained) {
  const struct {
    std::vector<std::string> arguments;
    std::string error;
  } cases[] = {
      {{"-o", ""}, "the output path is empty"},
      {{"--output="}, "the output path is empty"},
      {{"--output-dir=", "a.htm"}, "the output folder is empty"},
      // An option after FILE would otherwise be dropped without a word, "--" or not.
      {{"f.htm", "-o", "out.htm"}, "options go before FILE: '-o'"},
      {{"--", "f.htm", "-o", "out.htm"}, "options go before FILE: '-o'"},
      {{"--same-window", "f.htm", "--output=x"}, "options go before FILE: '--output=x'"},
      {{"-", "--new-window"}, "options go before FILE: '--new-window'"},
      // The classic rules keep the export's lines: they can't choose or join.
      {{"--classic", "--folder=A", "a.htm"},
       "--classic cannot be used with --folder, --exclude, --no-duplicates or several FILEs"},
      {{"--classic", "-o", "p.htm", "a.htm", "b.htm"},
       "--classic cannot be used with --folder, --exclude, --no-duplicates or several FILEs"},
      {{"--list-folders", "-o", "p.htm", "a.htm"},
       "--list-folders converts nothing: it takes only FILEs or --from"},
      {{"--list-folders", "--no-duplicates", "a.htm"},
       "--list-folders converts nothing: it takes only FILEs or --from"},
      {{"--list-folders"}, "--list-folders needs FILE or --from"},
      {{"--folder=News//Old", "a.htm"},
       "'News//Old' is no folder path: folder names from the top down joined by /, a / or \\ "
       "in a name written \\/ or \\\\"},
      {{"--exclude=", "a.htm"},
       "'' is no folder path: folder names from the top down joined by /, a / or \\ in a name "
       "written \\/ or \\\\"},
      {{"--new-window", "-o", "p.htm", "-", "-"}, "standard input ('-') can be read only once"},
      {{"-o", "x.htm", "--output-dir=d", "a.htm"},
       "--output and --output-dir cannot be used together"},
      {{"--output-dir=d"}, "--output-dir needs at least one FILE"},
      {{"--output-dir=d", "a.htm", "-"},
       "standard input has no name to save under in --output-dir"},
      {{"--output-dir=d", "one/f.htm", "two/f.htm"},
       "two FILEs would be saved as the same name: 'f.htm'"},
      // Nothing could answer a question on standard input that holds the export.
      {{"--new-window", "-"},
       "reading the export from standard input ('-') needs -o and --new-window or "
       "--same-window"},
      {{"-o", "out.htm", "-"},
       "reading the export from standard input ('-') needs -o and --new-window or "
       "--same-window"},
  };
  for (const auto& c : cases) {
    // front() needs at least one argument, so a row with an empty list cannot be added here.
    SCOPED_TRACE(c.arguments.front());
    CommandOptions options;
    std::string error;
    EXPECT_FALSE(ParseCommandOptions(c.arguments, &options, &error));
    // The whole text is compared, with the argument filled in. An empty `error` would mean that
    // the mistake was left to getopt.
    EXPECT_EQ(error, c.error);
  }
}

// Choosing: PATHs kept as given (UTF-8 here), in order; several FILEs make one page once an option
// answers a question or chooses, and only the first counts without options, as always.
TEST(CommandOptionsTest, ChoosingOptionsAndSeveralFiles) {
  // Shared by all parses of this test, which relies on ParseCommandOptions resetting them: if the
  // folders of the first line stayed, the row of plain "a.htm" and "b.htm" would count as choosing
  // and give true.
  CommandOptions options;
  std::string error;
  ASSERT_TRUE(ParseCommandOptions({"--folder=Bar/News", "--folder=A\\/B", "--exclude=Bar/Old",
                                   "--no-duplicates", "-o", "p.htm", "a.htm", "b.htm"},
                                  &options, &error))
      << error;
  // "A\\/B" in the source is the text A\/B, the PATH of a folder named "A/B". The backslash must
  // still be there, since Apply checks the PATH but stores it as it was written.
  EXPECT_EQ(options.choice.folders, (std::vector<std::string>{"Bar/News", "A\\/B"}));
  EXPECT_EQ(options.choice.excludes, (std::vector<std::string>{"Bar/Old"}));
  EXPECT_TRUE(options.choice.no_duplicates);
  EXPECT_TRUE(options.OnePageOfAll());
  EXPECT_EQ(options.paths, (std::vector<std::string>{"a.htm", "b.htm"}));

  const struct {
    std::vector<std::string> arguments;
    // False in two different cases: without options only the first FILE counts, and with
    // --output-dir each FILE has a page of its own, even though --no-duplicates is choosing.
    bool one_page_of_all;
  } cases[] = {
      {{"a.htm", "b.htm"}, false},
      {{"--new-window", "a.htm", "b.htm"}, true},
      {{"--no-duplicates", "a.htm", "b.htm"}, true},
      {{"--output-dir=d", "--no-duplicates", "a.htm", "b.htm"}, false},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(ParseCommandOptions(c.arguments, &options, &error)) << error;
    EXPECT_EQ(options.OnePageOfAll(), c.one_page_of_all) << c.arguments.front();
  }
  ASSERT_TRUE(ParseCommandOptions({"--list-folders", "a.htm", "b.htm"}, &options, &error));
  EXPECT_EQ(options.action, CommandOptions::Action::kListFolders);
  // True through the action alone, as no window option, -o or --output-dir is given.
  EXPECT_TRUE(options.Batch());
}

// getopt's own mistakes are told by getopt, in its usual words, on standard error.
TEST(CommandOptionsTest, GetoptTellsItsOwnMistakes) {
  // "--out=x" is ambiguous because two long names begin that way, while "--output" is a full name
  // and is taken as such although "output-dir" begins with it too. In "-hx" the help is already
  // recorded when 'x' fails, and the parse still returns false.
  const struct {
    std::vector<std::string> arguments;
    std::string told;
  } cases[] = {
      {{"--bogus"}, "slimmk: unrecognized option '--bogus'\n"},
      {{"--out=x"},
       "slimmk: option '--out=x' is ambiguous; possibilities: '--output' "
       "'--output-dir'\n"},
      {{"-x", "f.htm"}, "slimmk: invalid option -- 'x'\n"},
      {{"-hx"}, "slimmk: invalid option -- 'x'\n"},
      {{"-o"}, "slimmk: option requires an argument -- 'o'\n"},
      {{"--output"}, "slimmk: option '--output' requires an argument\n"},
      {{"--help=yes"}, "slimmk: option '--help' doesn't allow an argument\n"},
      {{"--new-window=no"}, "slimmk: option '--new-window' doesn't allow an argument\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments.front());
    CommandOptions options;
    std::string error;
    // Must start before the parse, because getopt writes straight to standard error.
    // GetCapturedStderr() ends the capture, so each round needs its own pair of calls.
    testing::internal::CaptureStderr();
    EXPECT_FALSE(ParseCommandOptions(c.arguments, &options, &error));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.told);
    // Tells a caller that the mistake has been reported and nothing is left to print.
    EXPECT_EQ(error, "");
  }
}

TEST(CommandOptionsTest, HelpNamesEveryOptionAndExitStatus) {
  const std::string help = HelpText("slimmk");
  // rfind with position 0 can match only at the very start, so this checks that the help begins
  // with the usage line.
  EXPECT_EQ(help.rfind("Usage: slimmk [OPTION]... [FILE]\n", 0), 0u);
  // A terminal program: no dialogs.
  EXPECT_EQ(help.find("dialog"), std::string::npos);
  // The two blanks in "--  " find the row of the bare "--": in a long option a letter follows the
  // dashes.
  for (const char* option : {"-o, --output=PATH", "--output-dir=DIR", "--new-window",
                             "--same-window", "-h, --help", "-V, --version", "--  "}) {
    EXPECT_NE(help.find(option), std::string::npos) << option;
  }
  for (int status :
       {kExitSuccess, kExitError, kExitUsage, kExitNoInput, kExitRejected, kExitNotSaved}) {
    // A line break, the indent, the number and two blanks are how AppendTable starts a status row,
    // so the same digit elsewhere in the help does not count.
    EXPECT_NE(help.find("\n  " + std::to_string(status) + "  "), std::string::npos) << status;
  }
}

}  // namespace

}  // namespace slimmk
