// The bash completion as bash runs it: bash-completion's own script loaded, then ours, and the
// completion function called with the words bash gives it for a line typed so far.
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "terminal-posix/command_options.h"
#include "testing/temp_dir.h"

namespace slimmk {

namespace {

const char kBashCompletion[] = "/usr/share/bash-completion/bash_completion";

// A bash word in single quotes.
std::string Quoted(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// What the completion offers for `line` typed so far, split into `words` as bash splits it
// (quotes kept; "=" a word of its own), the cursor at the end of the line.
std::multiset<std::string> Complete(const std::string& folder, const std::string& line,
                                    const std::vector<std::string>& words) {
  std::string script = "cd " + Quoted(folder) + " || exit 1\n" + "source " +
                       Quoted(kBashCompletion) + "\nsource " +
                       Quoted(SLIMMK_SOURCE_DIR "/completion/slimmk") + "\nCOMP_WORDS=(";
  for (const std::string& word : words) script += Quoted(word) + " ";
  script += ")\nCOMP_CWORD=" + std::to_string(words.size() - 1) + "\nCOMP_LINE=" + Quoted(line) +
            "\nCOMP_POINT=${#COMP_LINE}\nCOMP_TYPE=9\nCOMP_KEY=9\n" +
            "_slimmk \"${COMP_WORDS[0]}\" \"${COMP_WORDS[COMP_CWORD]}\" " +
            "\"${COMP_WORDS[COMP_CWORD-1]}\"\nprintf '%s\\0' \"${COMPREPLY[@]}\"\n";
  TempDir scratch;
  const std::string script_file = scratch.Write("complete.bash", script);
  // Outside an interactive line compopt has nothing to change, and says so.
  const std::string command = "bash --norc --noprofile " + Quoted(script_file) + " 2>/dev/null";
  std::FILE* pipe = popen(command.c_str(), "r");
  std::string out;
  char buf[4096];
  std::size_t n;
  while (pipe && (n = std::fread(buf, 1, sizeof buf, pipe)) > 0) out.append(buf, n);
  EXPECT_TRUE(pipe && WEXITSTATUS(pclose(pipe)) == 0) << script;
  std::multiset<std::string> offered;
  for (std::string::size_type start = 0; start < out.size();) {
    const std::string::size_type end = out.find('\0', start);
    offered.insert(out.substr(start, end - start));
    start = end + 1;
  }
  offered.erase("");  // printf's one empty field when nothing is offered
  return offered;
}

class CompletionTest : public testing::Test {
 protected:
  void SetUp() override {
    if (!std::filesystem::exists(kBashCompletion)) {
      GTEST_SKIP() << "bash-completion is not installed (tools/install-deps installs it)";
    }
    for (const char* name : {"a.htm", "b.HTML", "my favs.htm", "it's.html", "notes.txt"}) {
      dir_.Write(name, "");
    }
    std::filesystem::create_directory(dir_.path() / "sub dir");
  }

  std::multiset<std::string> Complete(const std::string& line,
                                      const std::vector<std::string>& words) {
    return slimmk::Complete(dir_.path().string(), line, words);
  }

  TempDir dir_;
};

TEST_F(CompletionTest, OffersEveryLongOptionTheHelpLists) {
  std::multiset<std::string> listed;
  for (const HelpRow& row : OptionsHelp().rows) {
    for (std::string::size_type at = row.term.find("--"); at != std::string::npos;
         at = row.term.find("--", at + 2)) {
      const std::string::size_type end = row.term.find_first_of(", =", at);
      std::string option = row.term.substr(at, end == std::string::npos ? end : end - at);
      if (end != std::string::npos && row.term[end] == '=') option += '=';
      listed.insert(option);
      if (end == std::string::npos) break;
      at = end;
    }
  }
  listed.erase("--");
  const std::string program = SLIMMK_PROGRAM;
  std::multiset<std::string> offered = Complete(program + " --", {program, "--"});
  offered.erase("--");
  EXPECT_EQ(offered, listed);
  EXPECT_EQ(Complete(program + " --cl", {program, "--cl"}),
            std::multiset<std::string>{"--classic"});
  EXPECT_EQ(Complete(program + " --t", {program, "--t"}), std::multiset<std::string>{"--title="});
}

TEST_F(CompletionTest, OffersFilesAndFolders) {
  using Offered = std::multiset<std::string>;
  const std::string p = SLIMMK_PROGRAM;
  const struct {
    std::string line;
    std::vector<std::string> words;
    Offered offered;
  } cases[] = {
      // Exports and folders first.
      {p + " ", {p, ""}, {"a.htm", "b.HTML", "my favs.htm", "it's.html", "sub dir"}},
      {p + " it", {p, "it"}, {"it's.html"}},
      // Any file where no export matches.
      {p + " no", {p, "no"}, {"notes.txt"}},
      {p + " --new-window -- n", {p, "--new-window", "--", "n"}, {"notes.txt"}},
      // The save path is any file; the output folder a folder; a title is no file.
      {p + " -o ",
       {p, "-o", ""},
       {"a.htm", "b.HTML", "my favs.htm", "it's.html", "notes.txt", "sub dir"}},
      {p + " --output=n", {p, "--output", "=", "n"}, {"notes.txt"}},
      {p + " --output-dir=", {p, "--output-dir", "=", ""}, {"sub dir"}},
      {p + " --title=", {p, "--title", "=", ""}, {}},
      // Options go before FILE.
      {p + " a.htm --", {p, "a.htm", "--"}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(Complete(c.line, c.words), c.offered);
  }
}

// Names with blanks and quotes, completed as a user completes them: TAB pressed in an
// interactive bash on a pseudo-terminal, the line then run with printf in front of it, which
// shows each word it got.
TEST_F(CompletionTest, NamesWithBlanksAndQuotesStayOneWord) {
  const struct {
    std::string typed;
    std::string words;  // the completed line's words after the program's name
  } cases[] = {
      {"slimmk my\\ f", "<my favs.htm>"},
      {"slimmk \"my f", "<my favs.htm>"},
      {"slimmk 'my f", "<my favs.htm>"},
      {"slimmk it", "<it's.html>"},
      {"slimmk --output-dir=su", "<--output-dir=sub dir/>"},
      {"slimmk --new-window -o su", "<--new-window><-o><sub dir/>"},
      {"slimmk --cl", "<--classic>"},
  };
  const std::string rc = dir_.Write(".inputrc", "set bell-style none\n");
  std::string typed = "source " + Quoted(kBashCompletion) + "; source " +
                      Quoted(SLIMMK_SOURCE_DIR "/completion/slimmk") + "\n";
  for (const auto& c : cases) {
    // TAB completes; Ctrl+A goes to the start of the line for printf.
    typed += c.typed + "\t\x01printf 'got\\n'; printf '<%s>' \n";
  }
  typed += "exit\n";

  int master = -1;
  const std::string program_dir = std::filesystem::path(SLIMMK_PROGRAM).parent_path().string();
  pid_t pid = forkpty(&master, nullptr, nullptr, nullptr);
  if (pid == 0) {
    if (chdir(dir_.path().c_str()) != 0) _exit(126);
    setenv("PATH", (program_dir + ":" + getenv("PATH")).c_str(), 1);
    setenv("TERM", "dumb", 1);
    setenv("INPUTRC", rc.c_str(), 1);
    setenv("HOME", dir_.path().c_str(), 1);
    setenv("PS1", "$ ", 1);
    setenv("LC_ALL", "C.UTF-8", 1);
    execlp("bash", "bash", "--norc", "--noprofile", "-i", nullptr);
    _exit(127);
  }
  ASSERT_GT(pid, 0);
  ASSERT_EQ(write(master, typed.data(), typed.size()), static_cast<ssize_t>(typed.size()));
  std::string screen;
  char buf[4096];
  ssize_t n;
  while ((n = read(master, buf, sizeof buf)) > 0) screen.append(buf, static_cast<std::size_t>(n));
  close(master);
  int status = 0;
  waitpid(pid, &status, 0);

  // Each run prints "got", a line break, then its words after the program's name.
  std::vector<std::string> got;
  for (std::string::size_type at = screen.find("got\r\n"); at != std::string::npos;
       at = screen.find("got\r\n", at + 1)) {
    const std::string::size_type start = screen.find("<slimmk>", at);
    const std::string::size_type end = screen.find("$ ", start);
    if (start == std::string::npos) break;
    got.push_back(screen.substr(start + 8, end == std::string::npos ? end : end - start - 8));
  }
  ASSERT_EQ(got.size(), std::size(cases)) << screen;
  for (std::size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(got[i], cases[i].words) << cases[i].typed << "\n" << screen;
  }
}

}  // namespace

}  // namespace slimmk
