#include "terminal-posix/command_options.h"

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace slimmk {

namespace {

using Action = CommandOptions::Action;

struct Accepted {
  std::vector<std::string> arguments;
  Action action;
  std::optional<bool> open_in_new_window;
  std::optional<std::string> output;
  std::string path;
  bool batch;
};

TEST(CommandOptionsTest, AcceptedCommandLines) {
  const Accepted cases[] = {
      {{}, Action::kConvert, std::nullopt, std::nullopt, "", false},
      {{"favorites.htm"}, Action::kConvert, std::nullopt, std::nullopt, "favorites.htm", false},
      // Later arguments stay ignored; after "--" even those that look like options.
      {{"a.htm", "b.htm", "-"}, Action::kConvert, std::nullopt, std::nullopt, "a.htm", false},
      {{"--", "a.htm", "-o", "x"}, Action::kConvert, std::nullopt, std::nullopt, "a.htm", false},
      {{""}, Action::kConvert, std::nullopt, std::nullopt, "", false},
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
      {{"-o", "out.htm", "f.htm"}, Action::kConvert, std::nullopt, "out.htm", "f.htm", true},
      {{"-oout.htm", "f.htm"}, Action::kConvert, std::nullopt, "out.htm", "f.htm", true},
      {{"--output", "out.htm"}, Action::kConvert, std::nullopt, "out.htm", "", true},
      {{"--output=out.htm"}, Action::kConvert, std::nullopt, "out.htm", "", true},
      {{"--output=a=b.htm"}, Action::kConvert, std::nullopt, "a=b.htm", "", true},
      {{"-o", "-", "f.htm"}, Action::kConvert, std::nullopt, "-", "f.htm", true},
      // An option's value is taken as it is, even when it looks like an option.
      {{"-o", "--new-window", "f.htm"},
       Action::kConvert,
       std::nullopt,
       "--new-window",
       "f.htm",
       true},
      {{"-h"}, Action::kHelp, std::nullopt, std::nullopt, "", false},
      {{"--help", "f.htm"}, Action::kHelp, std::nullopt, std::nullopt, "f.htm", false},
      {{"-V"}, Action::kVersion, std::nullopt, std::nullopt, "", false},
      {{"--version"}, Action::kVersion, std::nullopt, std::nullopt, "", false},
      {{"-Vh"}, Action::kHelp, std::nullopt, std::nullopt, "", false},
      {{"--help", "--version"}, Action::kHelp, std::nullopt, std::nullopt, "", false},
      {{"-hofile"}, Action::kHelp, std::nullopt, "file", "", true},
  };
  for (const Accepted& c : cases) {
    std::string joined;
    for (const std::string& a : c.arguments) joined += "[" + a + "]";
    SCOPED_TRACE(joined);
    CommandOptions options;
    std::string error;
    ASSERT_TRUE(ParseCommandOptions(c.arguments, &options, &error)) << error;
    EXPECT_EQ(options.action, c.action);
    EXPECT_EQ(options.open_in_new_window, c.open_in_new_window);
    EXPECT_EQ(options.output, c.output);
    EXPECT_EQ(options.path, c.path);
    EXPECT_EQ(options.Batch(), c.batch);
  }
}

TEST(CommandOptionsTest, MistakesAreExplained) {
  const struct {
    std::vector<std::string> arguments;
    std::string error;
  } cases[] = {
      {{"--bogus"}, "unrecognized option '--bogus'"},
      {{"--out=x"}, "unrecognized option '--out'"},
      {{"-x", "f.htm"}, "invalid option -- 'x'"},
      {{"-hx"}, "invalid option -- 'x'"},
      {{"-o"}, "option requires an argument -- 'o'"},
      {{"--output"}, "option '--output' requires an argument"},
      {{"--help=yes"}, "option '--help' doesn't allow an argument"},
      {{"--new-window=no"}, "option '--new-window' doesn't allow an argument"},
      {{"-o", ""}, "the output path is empty"},
      {{"--output="}, "the output path is empty"},
      // An option after FILE would otherwise be dropped without a word.
      {{"f.htm", "-o", "out.htm"}, "options go before FILE: '-o'"},
      {{"--same-window", "f.htm", "b.htm", "--output=x"}, "options go before FILE: '--output=x'"},
      {{"-", "--new-window"}, "options go before FILE: '--new-window'"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments.front());
    CommandOptions options;
    std::string error;
    EXPECT_FALSE(ParseCommandOptions(c.arguments, &options, &error));
    EXPECT_EQ(error, c.error);
  }
}

TEST(CommandOptionsTest, HelpNamesEveryOptionAndExitStatus) {
  const std::string help = HelpText("slimmk");
  EXPECT_EQ(help.rfind("Usage: slimmk [OPTION]... [FILE]\n", 0), 0u);
  for (const char* option : {"-o, --output=PATH", "--new-window", "--same-window", "-h, --help",
                             "-V, --version", "--  "}) {
    EXPECT_NE(help.find(option), std::string::npos) << option;
  }
  for (int status :
       {kExitSuccess, kExitError, kExitUsage, kExitNoInput, kExitRejected, kExitNotSaved}) {
    EXPECT_NE(help.find("\n  " + std::to_string(status) + "  "), std::string::npos) << status;
  }
}

}  // namespace

}  // namespace slimmk
